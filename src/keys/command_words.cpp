/*
 * Builds the argument strings of PGP's key commands, each as one line of text that is split into
 * words when PGP is started. Files and rings go in through add_file and a signer's name through
 * signer_word, so that blanks inside them don't break a word; the key goes in as given, so it must
 * already be a single word.
 */
#include "keys/command_words.hpp"

namespace keys {
namespace {

// A double quote left inside the name would end the quoted word early.
std::string without_quotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '"') out.push_back(c);
    return out;
}

// The option brings its own trailing blank: "-kr " with key 0x12 gives -kr 0x12 and then the ring.
pgp_runner::ArgumentString command(std::string_view option, std::string_view key,
                            std::string_view ring) {
    pgp_runner::ArgumentString a(option);
    a += key;
    a += " ";
    a.add_file(ring);
    return a;
}

}  // namespace

std::string signer_word(std::string_view my_name) {
    std::string name = without_quotes(my_name);
    // Ann "Bo" Lee becomes "Ann Bo Lee", while Ann stays bare. A name made of nothing but quotes
    // comes out empty, which certify_key_arguments takes as no name.
    if (name.find(' ') != std::string::npos) name = "\"" + name + "\"";
    return name;
}

pgp_runner::ArgumentString add_key_arguments(std::string_view key_file, std::string_view ring) {
    pgp_runner::ArgumentString a("-ka ");
    a.add_file(key_file);
    a += " ";
    a.add_file(ring);
    return a;
}

pgp_runner::ArgumentString remove_key_arguments(std::string_view key, std::string_view ring) {
    return command("-kr ", key, ring);
}

pgp_runner::ArgumentString extract_key_arguments(std::string_view key, std::string_view file,
                                          std::string_view ring) {
    pgp_runner::ArgumentString a("-kxa ");
    a += key;
    a += " ";
    a.add_file(file);
    a += " ";
    a.add_file(ring);
    return a;
}

pgp_runner::ArgumentString edit_trust_arguments(std::string_view key, std::string_view ring) {
    return command("-ke ", key, ring);
}

pgp_runner::ArgumentString certify_key_arguments(std::string_view key, std::string_view my_name,
                                          std::string_view ring) {
    pgp_runner::ArgumentString a("-ks ");
    a += key;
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

pgp_runner::ArgumentString remove_signatures_arguments(std::string_view key, std::string_view ring) {
    return command("-krs ", key, ring);
}

pgp_runner::ArgumentString disable_key_arguments(std::string_view key, std::string_view ring) {
    return command("-kd ", key, ring);
}

// The leading blank lets this follow a finished command directly.
void add_ring_setting(pgp_runner::ArgumentString& arguments, std::string_view ring) {
    arguments += " +pubring=";
    arguments.add_file(ring);
}

}  // namespace keys
