#pragma once
// Conventional encryption: PGP encrypts a file of the user's choice with a
// pass phrase alone (it asks for the pass phrase itself).

namespace messages {

// Lets the user choose a file in the message directory and runs "-c" on it;
// a cancelled choice runs nothing.
void conventional_encrypt();

}  // namespace messages
