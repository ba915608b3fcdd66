#include "messages/key_files.hpp"

#include <algorithm>
#include <cstdio>

#include "bridge/regular_file.hpp"
#include "files/output.hpp"
#include "openpgp/armor.hpp"

namespace pgp26 {

NamedKeyFiles::~NamedKeyFiles() {
    std::vector<std::string>& rings = session_.run_rings;
    for (const std::string& used : used_)
        rings.erase(std::remove(rings.begin(), rings.end(), used), rings.end());
}

bool NamedKeyFiles::may_ask() const {
    return !session_.batch() && session_.console->interactive();
}

const MessageRing* NamedKeyFiles::read(const std::string& name, std::string& copy) {
    // Only a regular file is read (a FIFO or a device would hold the run up).
    auto bytes = read_regular_file(name);
    if (!bytes) {
        session_.say("\n\aCan't open key ring file '" + name + "'\n");
        return nullptr;
    }
    if (!bytes->empty() && (static_cast<unsigned char>((*bytes)[0]) & 0x80) == 0) {
        bytes = openpgp::dearmor(*bytes).value_or(std::string());
    }
    if (!dir_) dir_ = std::make_unique<ScratchDir>();
    copy = *dir_ / ("keys" + std::to_string(files_.size() + 1) + ".pgp");
    auto ring = std::make_unique<MessageRing>();
    ring->path = name;
    ListedKeys listed;
    // The copy's name is pgp's own (an absolute path in the scratch
    // folder): what the user typed never reaches gpg's command line.
    if (dir_->ok() && write_output_file(copy, *bytes) && engine_.list_key_file(copy, listed)) {
        ring->keys = std::move(listed.keys);
    }
    ring->ok = true;
    for (Key& key : ring->keys) {
        // A PGP 2.x key file's keys are read by pgp, which gives no
        // fingerprint: gpg1 is told the key by its 16-digit key ID.
        if (key.fingerprint.empty()) {
            char id[19];
            std::snprintf(id, sizeof id, "0x%016llX", static_cast<unsigned long long>(key.key_id));
            key.fingerprint = id;
        }
    }
    for (std::size_t i = 0; i < ring->keys.size(); ++i) {
        ring->by_id.emplace(ring->keys[i].key_id, i);
        for (std::uint64_t sub : ring->keys[i].subkeys)
            ring->by_id.emplace(sub, i);
    }
    files_.push_back(std::move(ring));
    return files_.back().get();
}

const Key* NamedKeyFiles::ask(const std::function<const Key*(const MessageRing&)>& pick,
                              const std::function<std::string(const std::string&)>& not_found) {
    if (!may_ask()) return nullptr;
    for (;;) {
        std::string name = session_.console->ask("Enter public key filename: ");
        if (name.empty()) return nullptr;
        std::string copy;
        const MessageRing* ring = read(name, copy);
        if (ring == nullptr) continue;
        if (const Key* key = pick(*ring)) {
            session_.run_rings.push_back(copy);
            used_.push_back(copy);
            return key;
        }
        session_.say(not_found(name));
    }
}

}  // namespace pgp26
