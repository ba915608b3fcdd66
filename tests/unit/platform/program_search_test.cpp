#include "platform/program_search.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.hpp"

namespace {

using velkor_test::ScopedEnv;
using velkor_test::TempDir;

// A name the user gives for a program: a path as it stands, a bare name
// along PATH (never in the current directory unless PATH names it).
TEST(FindProgramTest, PathsAsTheyStandBareNamesAlongPath) {
    TempDir t;
    const std::string a = t.make_dir("a"), b = t.make_dir("b");
    t.program("b/edit");
    t.program("a/edit", false);  // not executable: passed over
    struct Case {
        std::string name;
        std::string path;
        std::string result;
    };
    const Case cases[] = {
        {"edit", a + ":" + b, b + "/edit"},
        {"edit", a, ""},
        {"edit", "", ""},
        {"edit", ":" + a, ""},  // an empty entry is not the current directory
        {"/usr/bin/vim", b, "/usr/bin/vim"},
        {"bin/edit", b, "bin/edit"},
        {"missing", b, ""},
        {"", b, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv path("PATH", c.path);
        EXPECT_EQ(platform::find_program(c.name), c.result) << c.name << " | " << c.path;
    }
}

}  // namespace
