/*
 * Sets up a fake pgp in a test's temporary folder. The stored listings are copied beside a shell
 * script, which finds them through its own path and picks one by its first argument.
 */
#include "support/listing_stand_in.hpp"

namespace velkor_test {

std::string listing_fixture(const std::string& name) {
    return read_file(std::string(VELKOR_SOURCE_DIR) + "/tests/unit/keyring/listings/" + name);
}

std::string write_listing_stand_in(const TempDir& dir, const std::string& set) {
    for (const char* name : {"kv.txt", "kc.txt", "kvc.txt"})
        dir.write(std::string("bin/") + name, listing_fixture(set + "/" + name));
    // Any other first argument is logged too, but prints no listing and still exits with 0.
    return dir
        .write("bin/pgp",
               "#!/bin/sh\n"
               "here=$(dirname \"$0\")\n"
               "{ printf call; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; }"
               " >> \"$here/calls\"\n"
               "echo 'stand-in pgp: a message on standard error' >&2\n"
               "case \"$1\" in\n"
               "  -kv) cat \"$here/kv.txt\";;\n"
               "  -kc) cat \"$here/kc.txt\";;\n"
               "  -kvc) cat \"$here/kvc.txt\";;\n"
               "esac\n",
               0700)
        .string();
}

}  // namespace velkor_test
