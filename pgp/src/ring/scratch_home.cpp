#include "ring/scratch_home.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <system_error>

#include "bridge/lines.hpp"
#include "bridge/scratch_dir.hpp"

namespace pgp26 {

namespace {

namespace fs = std::filesystem;

// gpg reads the first of these that exists.
const char* const option_files[] = {"gpg.conf-2.2", "gpg.conf-2", "gpg.conf"};

// Whether the options file sets one of these options.
bool options_set(const std::string& file, std::initializer_list<const char*> options) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::string word = line.substr(start, line.find_first_of(" \t=", start) - start);
        if (word.rfind("--", 0) == 0) word.erase(0, 2);
        for (const char* option : options) {
            if (word == option) return true;
        }
    }
    return false;
}

// Options that would make a listing in another home differ from the one in
// the user's: rings and trust databases named by the user's options, a
// relative name of which would point into the scratch home.
bool options_name_other_files(const std::string& file) {
    return options_set(file, {"keyring", "primary-keyring", "trustdb-name", "homedir", "options",
                              "keydb", "no-sig-cache", "default-keyring"});
}

// The options file gpg reads in the home ("" when there is none).
std::string options_file(const std::string& home) {
    for (const char* name : option_files) {
        const std::string file = home + "/" + name;
        if (fs::exists(file)) return name;
    }
    return {};
}

bool copy_file_private(const std::string& from, const std::string& to) {
    std::error_code error;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error)) return false;
    return ::chmod(to.c_str(), 0600) == 0;
}

}  // namespace

ScratchHome::ScratchHome(const GpgHome& home) : home_(home), user_home_(home.home) {
    if (options_name_other_files("/etc/gnupg/gpg.conf")) return;
    const std::string options = options_file(user_home_);
    if (!options.empty() && options_name_other_files(user_home_ + "/" + options)) return;
    auto made = make_scratch_folder();
    if (!made) return;
    path_ = *made;
    if (!options.empty() && !copy_file_private(user_home_ + "/" + options, path_ + "/" + options)) {
        remove_scratch_folder(path_);
        path_.clear();
        return;
    }
    home_.home = path_;
    home_.agent = false;
}

ScratchHome::~ScratchHome() {
    if (!path_.empty()) remove_scratch_folder(path_);
}

bool ScratchHome::use_ranges(const std::string& ring, const std::vector<ByteRange>& ranges) {
    const std::string copy = path_ + "/pubring.pgp";
    std::error_code ignored;
    fs::remove(copy, ignored);
    if (!copy_ranges(ring, ranges, copy)) return false;
    home_.ring = copy;
    return true;
}

bool ScratchHome::copy_trust_database() {
    with_trust_ = copy_file_private(user_home_ + "/trustdb.gpg", path_ + "/trustdb.gpg");
    return with_trust_;
}

GpgResult ScratchHome::run(GpgCall call) const {
    // With the copy, a stale database is not built again here (from a part
    // of the ring): the "tru" record tells, and the caller asks the user's
    // home. Without it, no trust at all.
    std::vector<std::string> args = {"--no-autostart"};
    if (with_trust_)
        args.push_back("--no-auto-check-trustdb");
    else
        args.insert(args.end(), {"--trust-model", "always"});
    args.insert(args.end(), call.args.begin(), call.args.end());
    call.args = std::move(args);
    return run_gpg(home_, call);
}

// The fingerprints of the listed keys one of whose keygrips ("grp"
// records after their "pub" or "sub") names a key file of gpg-agent's:
// what gpg-agent answers for HAVEKEY, which is what makes gpg mark a key as
// having a secret part.
std::vector<std::string> keys_with_key_files(std::string_view listing, const std::string& home) {
    std::vector<std::string> found;
    std::string fingerprint;
    bool want_fingerprint = false;
    for_each_line(listing, [&](std::string_view line) {
        if (line.rfind("pub:", 0) == 0) {
            want_fingerprint = true;
            fingerprint.clear();
        } else if (line.rfind("fpr:", 0) == 0 && want_fingerprint) {
            const std::size_t end = line.rfind(':', line.size() - 2);
            fingerprint = std::string(line.substr(end + 1, line.size() - end - 2));
            want_fingerprint = false;
        } else if (line.rfind("grp:", 0) == 0 && !fingerprint.empty()) {
            const std::size_t end = line.rfind(':', line.size() - 2);
            const std::string grip(line.substr(end + 1, line.size() - end - 2));
            const std::string file = home + "/private-keys-v1.d/" + grip + ".key";
            if (grip.size() == 40 && ::access(file.c_str(), R_OK) == 0 &&
                (found.empty() || found.back() != fingerprint))
                found.push_back(fingerprint);
        }
    });
    return found;
}

bool options_set_trust(const GpgHome& home) {
    // Keys made ultimately trusted by an option, another lowest level of
    // certification, a time of gpg's own; and the files the trust
    // database is found by.
    const std::initializer_list<const char*> trust = {
        "trusted-key", "min-cert-level", "faked-system-time", "trustdb-name", "homedir",
        "options"};
    if (options_set("/etc/gnupg/gpg.conf", trust)) return true;
    const std::string options = options_file(home.home);
    return !options.empty() && options_set(home.home + "/" + options, trust);
}

bool trust_record_is_current(std::string_view listing) {
    bool current = false;
    for_each_line(listing, [&](std::string_view line) {
        // "tru:" then the flags (o stale, t another model, m c d l other
        // numbers), then ":1:" for the PGP trust model.
        if (line.rfind("tru:", 0) != 0) return;
        current = line.size() > 7 && line.substr(4, 3) == ":1:";
    });
    return current;
}

}  // namespace pgp26
