#include "keys/command_words.hpp"

namespace keys {
namespace {

std::string without_quotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '"') out.push_back(c);
    return out;
}

pgp::ArgumentString command(std::string_view option, std::string_view quoted,
                            std::string_view ring) {
    pgp::ArgumentString a(option);
    a += quoted;
    a += " ";
    a.add_file(ring);
    return a;
}

}  // namespace

std::string quoted_user_id(std::string_view user_id, std::string_view key_id) {
    std::string text = without_quotes(user_id);
    // A user ID that holds a double quote is no longer a substring of itself
    // once the quote is left out, so PGP would find no key by it.
    const bool had_quote = text.size() != user_id.size();
    if (had_quote || text.empty() || text.front() == '-' || text.front() == '+')
        text = "0x" + std::string(key_id);
    return "\"" + text + "\"";
}

std::string signer_word(std::string_view my_name) {
    std::string name = without_quotes(my_name);
    if (name.find(' ') != std::string::npos) name = "\"" + name + "\"";
    return name;
}

pgp::ArgumentString add_key_arguments(std::string_view key_file, std::string_view ring) {
    pgp::ArgumentString a("-ka ");
    a.add_file(key_file);
    a += " ";
    a.add_file(ring);
    return a;
}

pgp::ArgumentString remove_key_arguments(std::string_view quoted, std::string_view ring) {
    return command("-kr ", quoted, ring);
}

pgp::ArgumentString extract_key_arguments(std::string_view quoted, std::string_view file,
                                          std::string_view ring) {
    pgp::ArgumentString a("-kxa ");
    a += quoted;
    a += " ";
    a.add_file(file);
    a += " ";
    a.add_file(ring);
    return a;
}

pgp::ArgumentString edit_trust_arguments(std::string_view quoted, std::string_view ring) {
    return command("-ke ", quoted, ring);
}

pgp::ArgumentString certify_key_arguments(std::string_view quoted, std::string_view my_name,
                                          std::string_view ring) {
    pgp::ArgumentString a("-ks ");
    a += quoted;
    // Without a name of their own PGP signs with its default key; "-u" with
    // nothing behind it would take the ring's path for the signer.
    if (const std::string signer = signer_word(my_name); !signer.empty()) {
        a += " -u ";
        a += signer;
    }
    a += " ";
    a.add_file(ring);
    return a;
}

pgp::ArgumentString remove_signatures_arguments(std::string_view quoted, std::string_view ring) {
    return command("-krs ", quoted, ring);
}

pgp::ArgumentString disable_key_arguments(std::string_view quoted, std::string_view ring) {
    return command("-kd ", quoted, ring);
}

}  // namespace keys
