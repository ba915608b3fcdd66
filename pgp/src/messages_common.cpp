/*
 * Holds the helpers that message commands share: reading and wiping files, telling text from
 * binary, finding keys in a listing, and wording times and warnings. The functions keep no state
 * and do not call one another. Key searches return pointers into the caller's vector, which must
 * stay alive and unchanged while they are used, or null when nothing fits.
 */
#include "messages_common.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "keyring.hpp"

namespace pgp26 {

// An empty file gives an empty string; std::nullopt means that the file could not be opened.
std::optional<std::string> read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool looks_like_text(std::string_view data) {
    std::size_t odd = 0;
    for (char c : data) {
        auto u = static_cast<unsigned char>(c);
        if (u == 0) return false;
        if (u < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != '\x1a') ++odd;
    }
    // Tolerates about one odd control character in 100 bytes: 1000 bytes allow 10 (100 <= 101),
    // fewer than 90 allow none. Empty data counts as text.
    return odd * 10 <= data.size() / 10 + 1;
}

std::string validity_warning(const Key& key, const std::string& uid) {
    const UserId* first = primary_user_id(key);
    // The primary user ID's validity stands for the key; uid only fills in the wording. A letter
    // without a case of its own gets the default warning.
    char validity = first != nullptr ? first->validity : key.validity;
    switch (validity) {
        case 'f':
        case 'u':
            return {};
        case 'm':
            return "\a\nWARNING:  Because this public key is not certified with enough trusted\n"
                   "signatures, it is not known with high confidence that this public key\n"
                   "actually belongs to: \"" +
                   uid + "\".\n";
        case 'n':
            return "\a\nWARNING:  This public key is not trusted to actually belong to:\n\"" + uid +
                   "\".\n";
        default:
            return "\a\nWARNING:  Because this public key is not certified with a trusted\n"
                   "signature, it is not known with high confidence that this public key\n"
                   "actually belongs to: \"" +
                   uid + "\".\n";
    }
}

bool wipe_file(const std::string& path) {
    // Opened without O_TRUNC, so the zeros are written over the existing contents instead of into
    // an emptied file.
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return false;
    }
    std::string zeros(65536, '\0');
    auto remaining = static_cast<std::size_t>(st.st_size);
    bool ok = true;
    while (remaining > 0 && ok) {
        std::size_t n = std::min(remaining, zeros.size());
        ssize_t w = write(fd, zeros.data(), n);
        ok = w > 0;
        // A write may take fewer bytes than asked, so only what was written is subtracted.
        if (ok) remaining -= static_cast<std::size_t>(w);
    }
    ok = ok && fsync(fd) == 0;
    // close comes first in the expression so that it runs even after an earlier failure. The file
    // is removed only if every step succeeded.
    ok = close(fd) == 0 && ok;
    return ok && unlink(path.c_str()) == 0;
}

const Key* choose_signer(Session& session, const std::vector<Key>& keys) {
    if (!session.line.user && session.settings.my_name.empty()) {
        session.say(
            "\nYou specified no user ID to select your secret key,\n"
            "so the default user ID and key will be the most recently\n"
            "added key on your secret keyring.\n");
    }
    std::string wanted = session.line.user.value_or(session.settings.my_name);
    for (const Key& key : keys) {
        // Unusable keys are passed over even when they match the wanted name.
        if (!key.has_secret || key.revoked || key.expired) continue;
        if (wanted.empty() || key_matches(key, wanted)) return &key;
    }
    return nullptr;
}

const Key* owner_of(const std::vector<Key>& keys, std::uint64_t id) {
    for (const Key& key : keys) {
        if (key.key_id == id) return &key;
        for (std::uint64_t sub : key.subkeys) {
            if (sub == id) return &key;
        }
    }
    return nullptr;
}

std::string format_time(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d GMT", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min);
    return text;
}

}  // namespace pgp26
