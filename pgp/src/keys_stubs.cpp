/*
 * Gives the key commands one shared answer: each passes its session to not_yet, which prints the
 * invalid arguments message and returns the matching failure code, with no ring or argument looked
 * at.
 */
#include "commands.hpp"
#include "exit_codes.hpp"

namespace pgp26 {

namespace {
int not_yet(Session& s) {
    s.say("\aInvalid arguments.\n");
    return s.fail(exit_code::invalid_arguments);
}
}  // namespace

int generate_key(Session& s) {
    return not_yet(s);
}
int add_keys(Session& s) {
    return not_yet(s);
}
int remove_key(Session& s) {
    return not_yet(s);
}
int remove_signatures(Session& s) {
    return not_yet(s);
}
int extract_key(Session& s) {
    return not_yet(s);
}
int edit_key(Session& s) {
    return not_yet(s);
}
int sign_key(Session& s) {
    return not_yet(s);
}
int disable_key(Session& s) {
    return not_yet(s);
}

}  // namespace pgp26
