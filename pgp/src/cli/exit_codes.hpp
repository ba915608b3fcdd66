// PGP 2.6.3's exit codes.
#pragma once

namespace pgp26::exit_code {

constexpr int ok = 0;
// Shares the value 1 with invalid_file, so a caller of pgp cannot tell the two apart by status
// alone, and a switch with a case for each would not compile.
constexpr int alternate_success =
    1;                           // several -kv matches; batch decryption without good signature
constexpr int invalid_file = 1;  // a damaged file (bad armor checksum)
constexpr int file_not_found = 2;
constexpr int unknown_file = 3;
constexpr int invalid_arguments = 5;
// The signal handler in console/interrupt.cpp passes a literal 6 to _exit, so a change here has to
// be made there as well.
constexpr int interrupted = 6;
constexpr int out_of_memory = 7;
constexpr int key_generation = 10;
constexpr int key_file_not_found = 11;
constexpr int keyring_add = 12;
constexpr int keyring_extract = 13;
constexpr int keyring_edit = 14;
constexpr int keyring_view = 15;
constexpr int keyring_remove = 16;
constexpr int keyring_check = 17;
constexpr int key_signature = 18;
constexpr int signature_removal = 19;
constexpr int signature = 20;
constexpr int public_key_encryption = 21;
constexpr int conventional_encryption = 22;
constexpr int signature_check = 30;
constexpr int public_key_decryption = 31;
constexpr int conventional_decryption = 32;
constexpr int decompression = 33;
constexpr int no_match = 67;
constexpr int no_code_set = 127;

}  // namespace pgp26::exit_code

namespace pgp26 {

// What a step of a command gives when the command may end there: nothing
// (the command goes on), or the exit code it ends with (PGP's words for the
// reason have been said).
class [[nodiscard]] EarlyExit {
  public:
    EarlyExit() = default;
    EarlyExit(int exit_code) : code_(exit_code) {}  // NOLINT: an exit code ends the command
    explicit operator bool() const { return code_ >= 0; }
    int operator*() const { return code_; }

  private:
    int code_ = -1;
};

}  // namespace pgp26
