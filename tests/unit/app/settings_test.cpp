#include "pgp_runner/settings.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/load_settings.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "screen/display.hpp"
#include "screen/prepare_display.hpp"
#include "support/contains.hpp"
#include "support/headless.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using velkor_test::HeadlessTest;
using velkor_test::TempDir;
using velkor_test::contains;

// Keeps the environment variables the settings read and puts them back.
class SettingsTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        for (const char* name : {"PATH", "PGPPATH", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        cwd_ = fs::current_path();
        screen::prepare_display();
        pgp_runner::settings() = pgp_runner::Settings{};
        // A pgp to be found, unless a test says otherwise.
        set("PATH", fs::path(VELKOR_RECORDING_PGP).parent_path().string());
    }
    void TearDown() override {
        fs::current_path(cwd_);
        for (const Saved& s : saved_) {
            if (s.present)
                setenv(s.name.c_str(), s.value.c_str(), 1);
            else
                unsetenv(s.name.c_str());
        }
        HeadlessTest::TearDown();
    }
    static void set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

    // load_settings with PGPPATH naming a directory that holds this CONFIG.TXT.
    void load_with_config(const TempDir& home, const std::string& config) {
        set("PGPPATH", home.str());
        // The file must be in place before the load, which looks for it in the directory that
        // PGPPATH names.
        home.write("config.txt", config);
        app::load_settings();
    }

  private:
    struct Saved {
        std::string name;
        // getenv gives null only for an unset variable, so this keeps unset apart from set but
        // empty.
        bool present;
        std::string value;
    };
    std::vector<Saved> saved_;
    fs::path cwd_;
};

TEST_F(SettingsTest, ConfigFileContents) {
    struct Case {
        std::string config;
        std::string my_name, key_ring, editor, message_dir;  // "*" the default
    };
    const std::string long_path = "/" + std::string(3000, 'p') + "/Ring.pgp";
    const Case cases[] = {
        {"myname = \"Alice Smith\"\r\n", "ALICE SMITH", "*", "*", "*"},
        {"MyName=\"bob <Bob@Example.ORG>\"", "BOB <BOB@EXAMPLE.ORG>", "*", "*", "*"},
        // The paths keep their case; keys match in any case.
        {"VelkorKeyFile = \"/home/Ann/Keys/My Ring.pgp\"\n", "*", "/home/Ann/Keys/My Ring.pgp", "*",
         "*"},
        {"velkoreditor=\"/usr/bin/Vim\"\nvelkormessagedir=\"/home/Ann/Mail/\"\n", "*", "*",
         "/usr/bin/Vim", "/home/Ann/Mail/"},
        {"velkoreditor = \"velkor\"\n", "*", "*", "velkor", "*"},  // the built-in editor
        {"# velkoreditor \"nano\" in a comment counts too\n", "*", "*",
         "nano\" in a comment counts too", "*"},
        {"velkormessagedir = \"/a/\"\nvelkormessagedir = \"/b/\"\n", "*", "*", "*", "/b/"},
        {"myname = \"  Ann  B  \"\n", "ANN  B", "*", "*", "*"},
        {"myname velkoreditor = \"x\"\n", "X", "*", "x", "*"},      // two keys, one value
        {"myname = Ann\nvelkoreditor = vi\n", "*", "*", "*", "*"},  // no quote: ignored
        {"myname = \"Ann\"\nmyname = Bob\n", "ANN", "*", "*", "*"},
        {"", "*", "*", "*", "*"},
        {"PubRing = \"/x/pubring.pgp\"\nArmor = on\n", "*", "*", "*", "*"},  // PGP's own keys
        {"myname = \"Ann\"\r\n\x1Avelkoreditor = \"vi\"\r\n", "ANN", "*", "*", "*"},  // Ctrl-Z ends
        {"velkorkeyfile = \"" + long_path + "\"", "*", long_path, "*", "*"},
        {"velkoreditor = \"\"\n", "*", "*", "", "*"},
        {"myname = \"Ann\" # me\n", "ANN\" # ME", "*", "*", "*"},
    };
    for (const Case& c : cases) {
        SetUp();
        TempDir home;
        load_with_config(home, c.config);
        const pgp_runner::Settings& s = pgp_runner::settings();
        const auto expect = [](const std::string& wanted, const std::string& fallback) {
            return wanted == "*" ? fallback : wanted;
        };
        EXPECT_EQ(s.my_name.str(), expect(c.my_name, "")) << c.config;
        EXPECT_EQ(s.key_ring.str(), expect(c.key_ring, home.str() + "/pubring.pgp")) << c.config;
        EXPECT_EQ(s.editor.str(), expect(c.editor, "velkor")) << c.config;
        EXPECT_EQ(s.message_dir.str(), expect(c.message_dir, app::program_directory().str()))
            << c.config;
        EXPECT_EQ(s.pgp_dir.str(), home.str());
        EXPECT_EQ(term().scripted_left(), 0u);
        TearDown();
    }
}

TEST_F(SettingsTest, ALineTooLongForATextIsNotUsed) {
    TempDir home;
    // A path fills its 4,096 characters; a longer one, and a name of more
    // than 255, are not used (a cut value would name another file or key).
    const std::string fits = "velkormessagedir = \"/" + std::string(4095, 'm') + "\"";
    const std::string too_long = "velkorkeyfile = \"/" + std::string(4096, 'k') + "\"";
    const std::string long_name = "myname = \"" + std::string(256, 'n') + "\"";
    load_with_config(home, fits + "\n" + too_long + "\n" + long_name + "\nvelkoreditor = \"vi\"\n");
    const pgp_runner::Settings& s = pgp_runner::settings();
    EXPECT_EQ(s.message_dir.str(), "/" + std::string(4095, 'm'));
    EXPECT_EQ(s.key_ring.str(), home.str() + "/pubring.pgp");
    EXPECT_EQ(s.my_name.str(), "");
    EXPECT_EQ(s.editor.str(), "vi");
    // The error box said so while it waited.
    platform::cells() = term().presented;
    EXPECT_TRUE(contains(row_text(11), "Line 2 of CONFIG.TXT is too long;"));
}

TEST_F(SettingsTest, ReadConfigReportsTheFirstCutLine) {
    TempDir home;
    const fs::path file = home.write(
        "config.txt", "x\n" + std::string(9000, 'a') + "\n" + "myname " + std::string(9000, 'b') +
                          "\nvelkoreditor " + std::string(9000, '"') + "\n");
    EXPECT_EQ(app::read_config(file.string()), 3);
    EXPECT_TRUE(pgp_runner::settings().my_name.empty());
    EXPECT_TRUE(pgp_runner::settings().editor.empty());
}

// PGP's EncryptToSelf, read as PGP reads it: the keyword (or a prefix)
// first, "=", on or off (or a prefix of two letters); comments count not.
TEST_F(SettingsTest, EncryptToSelfAsPgpReadsIt) {
    struct Case {
        std::string config;
        bool on;
    };
    const std::vector<Case> cases = {
        {"", false},
        {"EncryptToSelf = on\n", true},
        {"encrypttoself=ON\n", true},
        {"  Encrypt = on   # a comment\n", true},
        {"EncryptToSelf = of\n", false},
        {"EncryptToSelf = on\nEncryptToSelf = off\n", false},
        {"# EncryptToSelf = on\n", false},
        {"EncryptToSelf on\n", false},
        {"EncryptToSelfish = on\n", false},
        {"MyName = \"Anna\" # EncryptToSelf = on\n", false},
        {"EncryptToSelf = o\n", false},
    };
    TempDir home;
    for (const Case& c : cases) {
        load_with_config(home, c.config);
        EXPECT_EQ(pgp_runner::settings().encrypt_to_self, c.on) << c.config;
    }
}

// Without PGPPATH, PGP 2.x on Unix (and our pgp) keeps its files in
// $HOME/.pgp: so does Velkor, and says nothing.
TEST_F(SettingsTest, WithoutPgppathTheHomesPgpFolder) {
    TempDir home;
    set("HOME", home.str());
    for (bool set_but_empty : {false, true}) {
        if (set_but_empty)
            set("PGPPATH", "");
        else
            unsetenv("PGPPATH");
        app::load_settings();
        const pgp_runner::Settings& s = pgp_runner::settings();
        EXPECT_EQ(s.pgp_dir.str(), home / ".pgp");
        EXPECT_EQ(s.key_ring.str(), home / ".pgp/pubring.pgp");
        EXPECT_EQ(term().scripted_left(), 0u);
        EXPECT_NE(term().presented[platform::cell_index(1, 1)].attr, 0x50) << "no error screen";
    }
}

// With neither PGPPATH nor HOME, the environment error screen.
TEST_F(SettingsTest, EnvironmentWithoutPgppathOrHome) {
    for (bool set_but_empty : {false, true}) {
        SetUp();
        unsetenv("HOME");
        if (set_but_empty)
            set("PGPPATH", "");
        else
            unsetenv("PGPPATH");
        term().push_char('k', 10);
        app::load_settings();
        const pgp_runner::Settings& s = pgp_runner::settings();
        EXPECT_EQ(s.pgp_dir.str(), "");
        EXPECT_EQ(s.key_ring.str(), "/pubring.pgp");
        EXPECT_EQ(s.editor.str(), "velkor");
        // The kind-1 screen waited for the key, then the screen was cleared.
        EXPECT_EQ(term().presented[platform::cell_index(1, 1)].attr, 0x50);
        EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x07));
        EXPECT_EQ(row_text(3), std::string(80, ' '));
        EXPECT_EQ(term().scripted_left(), 0u);
        TearDown();
    }
}

// Without a pgp program a box says so once, before anything runs PGP.
TEST_F(SettingsTest, NoPgpProgramIsSaidInABox) {
    TempDir home;
    set("PGPPATH", home.str());
    for (const bool found : {false, true}) {
        set("PATH", found ? fs::path(VELKOR_RECORDING_PGP).parent_path().string() : home.str());
        platform::CellGrid box{};
        term().on_present = [&box](const platform::CellGrid& cells) {
            if (cells[platform::cell_index(10, 7)].ch == 218) box = cells;
        };
        term().push_char('k', 100);
        app::load_settings();
        EXPECT_EQ(pgp_runner::settings().pgp_exe.empty(), !found);
        EXPECT_EQ(term().scripted_left(), found ? 1u : 0u);
        if (found) continue;
        platform::cells() = box;
        EXPECT_NE(row_text(9).find(" PGP Not Found "), std::string::npos) << dump();
        EXPECT_NE(row_text(11).find("No pgp program was found along PATH or in PGPPATH."),
                  std::string::npos)
            << dump();
        EXPECT_EQ(char_at(70, 11), 179) << dump();
    }
}

TEST_F(SettingsTest, EnvironmentWithPgppathAndNoConfig) {
    TempDir home;
    set("PGPPATH", home.str());
    term().set_colour(false);
    screen::prepare_display();
    app::load_settings();
    const pgp_runner::Settings& s = pgp_runner::settings();
    EXPECT_EQ(s.pgp_dir.str(), home.str());
    EXPECT_EQ(s.key_ring.str(), home.str() + "/pubring.pgp");
    EXPECT_EQ(s.editor.str(), "velkor");
    EXPECT_EQ(s.my_name.str(), "");
    EXPECT_EQ(s.message_dir.str(), app::program_directory().str());
    // The screen: character 0 in white on black everywhere.
    EXPECT_EQ(char_at(1, 1), 0);
    EXPECT_EQ(char_at(80, 25), 0);
    EXPECT_TRUE(area_has_attr(1, 1, 80, 25, 0x0F));
    EXPECT_EQ(screen::help_text_colours().fg, 7) << "help colours chosen for monochrome";
}

TEST_F(SettingsTest, ConfigThatCannotBeReadLeavesTheDefaults) {
    TempDir home;
    fs::create_directories(home.path() / "config.txt");
    set("PGPPATH", home.str());
    app::load_settings();
    EXPECT_EQ(pgp_runner::settings().editor.str(), "velkor");
    EXPECT_EQ(pgp_runner::settings().key_ring.str(), home.str() + "/pubring.pgp");
}

// Only a regular file is read: a FIFO (or a device) named config.txt is a
// file that cannot be read, and opening it must not wait for a writer.
TEST_F(SettingsTest, AConfigThatIsAFifoIsNotRead) {
    TempDir home;
    const std::string fifo = home / "config.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    set("PGPPATH", home.str());
    auto loading = std::async(std::launch::async, [] { app::load_settings(); });
    if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Let each blocked open go on, so that the test can end.
        do {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        } while (loading.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
        FAIL() << "load_settings waited on the FIFO";
    }
    EXPECT_EQ(pgp_runner::settings().editor.str(), "velkor");
    EXPECT_EQ(pgp_runner::settings().key_ring.str(), home.str() + "/pubring.pgp");
}

TEST_F(SettingsTest, PgppathTooLongIsRefused) {
    TempDir home;
    set("PGPPATH", "/" + std::string(app::max_pgp_dir_length, 'd'));
    platform::CellGrid box{};
    term().on_present = [&box](const platform::CellGrid& cells) {
        std::string title;
        for (int col = 1; col <= 80; ++col)
            title.push_back(static_cast<char>(cells[platform::cell_index(col, 9)].ch));
        if (title.find("PGPPATH is too long") != std::string::npos) box = cells;
    };
    term().push_char('k', 100);  // closes the error box
    term().push_char('k', 100);  // and the kind-1 screen
    app::load_settings();
    EXPECT_EQ(pgp_runner::settings().pgp_dir.str(), "");
    EXPECT_EQ(pgp_runner::settings().key_ring.str(), "/pubring.pgp");
    EXPECT_EQ(term().scripted_left(), 0u);
    // The box said why, inside its frame.
    platform::cells() = box;
    EXPECT_TRUE(contains(row_text(9), "PGPPATH is too long")) << dump();
    EXPECT_TRUE(contains(row_text(11), "PGPPATH holds more than 4084 characters;"));
    for (int row = 8; row <= 13; ++row) {
        EXPECT_EQ(char_at(10, row), 179) << "row " << row << "\n" << dump();
        EXPECT_EQ(char_at(70, row), 179) << "row " << row << "\n" << dump();
    }

    SetUp();
    const std::string longest = "/" + std::string(app::max_pgp_dir_length - 1, 'd');
    set("PGPPATH", longest);
    app::load_settings();
    EXPECT_EQ(pgp_runner::settings().key_ring.str(), longest + "/pubring.pgp");
    EXPECT_EQ(pgp_runner::settings().key_ring.size(), codec::PathText::capacity);
}

TEST_F(SettingsTest, FindPgpExeSearchOrderAndJoins) {
    TempDir t;
    t.program("a/pgp");
    t.program("b/pgp");
    t.program("c/pgp", false);                   // not executable
    fs::create_directories(t.path() / "d/pgp");  // a directory
    t.program("e/pgp");
    t.program("cwd/pgp");
    const std::string a = t.str() + "/a", b = t.str() + "/b", c = t.str() + "/c",
                      d = t.str() + "/d", e = t.str() + "/e", none = t.str() + "/none";
    fs::current_path(t.path() / "cwd");
    struct Case {
        std::string path, pgppath, result;
    };
    const Case cases[] = {
        {a + ":" + b, "", a + "/pgp"},
        {b + ":" + a, "", b + "/pgp"},
        {a + "/", "", a + "/pgp"},  // no second slash
        {c + ":" + d + ":" + b, "", b + "/pgp"},
        {none, e, e + "/pgp"},  // then along PGPPATH
        {a, e, a + "/pgp"},
        {"", "", ""},
        {none + ":" + c, none, ""},
        // The current directory only when the list names it.
        {none + "::" + b, "", b + "/pgp"},
        {none + ":", "", ""},
        {none + ":.:" + b, "", "./pgp"},
        {"", ".", "./pgp"},
        {"cwd-sub:" + b, "", b + "/pgp"},
    };
    for (const Case& k : cases) {
        set("PATH", k.path);
        set("PGPPATH", k.pgppath);
        EXPECT_EQ(app::find_pgp_exe().str(), k.result) << k.path << " | " << k.pgppath;
    }
    // A candidate that does not fit a path is passed over.
    const std::string deep = "/" + std::string(codec::PathText::capacity - 4, 'x');
    EXPECT_EQ(app::search_directory_list("pgp", deep + ":" + b).str(), b + "/pgp");
}

// The file choosers start where the user started Velkor, not among the
// program's own files.
TEST_F(SettingsTest, TheMessageDirectoryIsTheCurrentDirectoryAtStartUp) {
    TempDir home;
    const std::string work = home.make_dir("my work");
    fs::current_path(work);
    set("PGPPATH", home.str());
    app::load_settings();
    EXPECT_EQ(pgp_runner::settings().message_dir.str(), work + "/");
    fs::current_path("/");
    EXPECT_EQ(app::program_directory().str(), "/");
}

}  // namespace
