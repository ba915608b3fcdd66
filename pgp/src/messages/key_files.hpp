// PGP's "Enter public key filename: ": a key the ring does not hold is
// looked for in a file the user names (a key ring or a key file, armored
// or not). The file is copied into a scratch folder and its keys listed
// there; the copy of a file that held the key becomes one of the session's
// run rings, which gpg reads beside the ring for this run only: the key is
// never added to the user's ring.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/scratch_dir.hpp"
#include "cli/session.hpp"
#include "engine/message_ring.hpp"
#include "engine/ring_engine.hpp"

namespace pgp26 {

class NamedKeyFiles {
  public:
    NamedKeyFiles(Session& session, RingEngine& engine) : session_(session), engine_(engine) {}
    ~NamedKeyFiles();
    NamedKeyFiles(const NamedKeyFiles&) = delete;
    NamedKeyFiles& operator=(const NamedKeyFiles&) = delete;

    // Whether the question is asked: not in batch mode, and only when the
    // answer comes from a terminal.
    bool may_ask() const;

    // Asks for a file until one holds a key that `pick` chooses from its
    // keys (then that key, whose file is read by gpg from now on) or the
    // answer is empty (nullptr). A file without such a key is said with
    // `not_found(file)`.
    const Key* ask(const std::function<const Key*(const MessageRing&)>& pick,
                   const std::function<std::string(const std::string&)>& not_found);

  private:
    // The keys of the named file; nullptr when it cannot be read (said).
    const MessageRing* read(const std::string& name, std::string& copy);

    Session& session_;
    RingEngine& engine_;
    std::unique_ptr<ScratchDir> dir_;
    std::vector<std::unique_ptr<MessageRing>> files_;
    std::vector<std::string> used_;  // copies added to session_.run_rings
};

}  // namespace pgp26
