#include "keys/check_maintenance.hpp"

#include <cstdio>
#include <string>

#include "cli/exit_codes.hpp"
#include "console/console.hpp"
#include "keys/trust_questions.hpp"

namespace pgp26 {

CheckMaintenance run_check_maintenance(RingEngine& engine) {
    CheckMaintenance pass;
    if (!engine.trust_in_ring() || !engine.load()) return pass;
    engine.start_counting();
    engine.update_trust();
    pass.changes = engine.trust_changes();
    for (const Key& key : engine.keys()) {
        if (may_be_asked_about(key)) ++pass.undefined;
    }
    if (pass.needed()) {
        pass.corrected = checked_keys(std::vector<Key>(engine.keys()), {}, engine.names(), "");
    }
    return pass;
}

namespace {

// Genuine's exit code when the first question is answered No.
constexpr int check_declined = 1;

// PGP's yes/no question with the default Yes, read as PGP reads it: from
// the terminal, or (saying so on stderr) from stdin when there is none; the
// end of input is No. In batch mode nothing is read and the default holds.
bool ask_default_yes(Session& session, const std::string& prompt, bool& said_no_tty) {
    Console& console = *session.console;
    console.say(prompt);
    if (console.batch()) {
        console.say("\n");
        return true;
    }
    flush_text(console.out());
    if (!said_no_tty && !console.reads_tty()) {
        said_no_tty = true;
        write_text(stderr, "cannot open tty, using stdin\n");
    }
    const std::optional<std::string> answer = console.read_line();
    return answer && yes_no_answer(*answer, true);
}

std::string count_line(int count, const char* what) {
    return "\n" + std::to_string(count) + " \"trust parameter(s)\" " + what + "\n";
}

}  // namespace

int settle_check_maintenance(Session& session, RingEngine& engine, const CheckMaintenance& pass) {
    int changes = pass.changes;
    bool said_no_tty = false;
    if (pass.undefined > 0) {
        // Keys whose owner trust is to be asked: PGP asks whether to go on first.
        session.say(count_line(pass.changes + pass.undefined, "need to be changed."));
        if (!ask_default_yes(session, "Continue with '" + engine.ring() + "' (Y/n)? ", said_no_tty))
            return check_declined;
        ask_about_new_introducers(session, engine);
        changes = engine.trust_changes();
        if (changes == 0) return exit_code::ok;
    }
    session.say(count_line(changes, "changed."));
    if (!ask_default_yes(session, "Update public keyring '" + engine.ring() + "' (Y/n)? ", said_no_tty))
        return changes;
    if (!engine.save(true)) return session.fail(exit_code::keyring_check);
    return exit_code::ok;
}

}  // namespace pgp26
