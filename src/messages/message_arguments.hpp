#pragma once
// The argument strings of PGP's message commands, built from the marked
// options, the message file and the recipients.

#include <string>
#include <string_view>

#include "messages/options_screen.hpp"
#include "pgp_runner/argument_string.hpp"

namespace messages {

// Encryption, for the marks of "sign" (s), "shred" (w), "view on-screen
// only" (m) and "clear sign": "-at" and the letters, then "e", or with a
// clear signature " +clearsig=on" and an "s" put right after the "-"
// (PGP then signs in clear text and does not encrypt); then a blank, the
// file (one word) and a blank before the recipients, which end in a blank.
//   none -ate P R    sign -atse P R    clear sign -sat +clearsig=on P R
pgp_runner::ArgumentString encryption_arguments(const OptionMarks& marked, std::string_view path,
                                         std::string_view recipients);

// Decryption, for the marks of d, p, b and m: "-" and the letters, a blank
// and the file; without any letter only the blank and the file.
pgp_runner::ArgumentString decryption_arguments(const OptionMarks& marked, std::string_view path);

// The file PGP writes the plaintext of a ciphertext file into: the path
// without the extension of its last component (letter.asc gives letter,
// letter.txt.asc gives letter.txt, ~/.pgp/letter.asc gives ~/.pgp/letter).
// Empty when that component has no extension (a leading "." does not start
// one).
std::string plaintext_name(std::string_view path);

}  // namespace messages
