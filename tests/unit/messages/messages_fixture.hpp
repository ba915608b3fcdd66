#pragma once
// The ground of the message screens' tests: the headless console with a
// mouse, a message directory and a PGP directory of their own, and the
// recording stand-in as PGP.

#include <optional>
#include <string>

#include "pgp_runner/settings.hpp"
#include "platform/headless_backend.hpp"
#include "screen/display.hpp"
#include "screen/input_widgets.hpp"
#include "screen/prepare_display.hpp"
#include "screen/tag_list.hpp"
#include "support/headless.hpp"
#include "support/key_script.hpp"
#include "support/temp_dir.hpp"

namespace velkor_test {

class MessagesTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        term().set_mouse(true);
        screen::prepare_display();
        screen::choose_help_colours();
        screen::reset_input_settings();
        screen::reset_tag_list_settings();
        pgp_runner::settings() = pgp_runner::Settings{};
        pgp_runner::settings().pgp_exe = VELKOR_RECORDING_PGP;
        pgp_runner::settings().message_dir = messages_dir;
        pgp_runner::settings().pgp_dir = pgp_dir;
        script.emplace(term());
    }
    KeyScript& keys() { return *script; }
    // The key that ends PGP's last screen, a moment after PGP has run.
    void end_pgp_screen() { keys().type('x', 1000); }

    // The arguments the stand-in received, one a line (without its first
    // line, the working directory); empty when PGP did not run.
    std::string recorded_arguments() const {
        const std::string all = read_file(record);
        const auto first = all.find('\n');
        return first == std::string::npos ? "" : all.substr(first + 1);
    }
    static bool row_holds(int row, const std::string& text) {
        return row_text(row).find(text) != std::string::npos;
    }

    TempDir dir;
    std::string messages_dir = dir.make_dir("messages");
    std::string pgp_dir = dir.make_dir("pgp");
    std::string record = dir / "record";
    ScopedEnv recording{"VELKOR_PGP_RECORD", record};
    std::optional<KeyScript> script;
};

}  // namespace velkor_test
