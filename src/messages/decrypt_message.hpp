#pragma once
// Decrypting a received message and checking its signature: PGP does the
// work with the options the user marks, and the plaintext it wrote can be
// read in the viewer at once.

#include <cstdint>
#include <string_view>

namespace messages {

// Lets the user choose an encrypted file in the message directory and goes
// on to its decryption options; a cancelled choice runs nothing.
void decrypt_message();

// Decrypts `path` (when no such file exists, the user chooses one in PGP's
// directory first): the four options, PGP, and then, when PGP succeeded and
// wrote the plaintext, "View Message Now? ". Esc on the options runs nothing.
void decryption_options(std::string_view path);

// The options list's key callback: F1 explains the options, Esc leaves
// without running PGP.
void decryption_options_help(std::uint8_t& key, int highlighted);

}  // namespace messages
