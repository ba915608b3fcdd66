// MyName written into CONFIG.TXT: the line that sets it replaced (PGP's
// keyword in any case, cut to a prefix), comments and every other line
// kept with the file's line ends.

#include "app/my_name_offer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace {

TEST(MyNameInConfig, TheSettingLineIsReplacedAndTheRestKept) {
    struct Case {
        std::string before, after;
    };
    const std::string set = "MyName = \"0x5A3C19E7\"";
    const std::vector<Case> cases = {
        {"", set + "\n"},
        {"Armor = on\n", "Armor = on\n" + set + "\n"},
        {"Armor = on", "Armor = on\n" + set + "\n"},
        {"myname=Anna\nArmor = on\n", set + "\nArmor = on\n"},
        {"  MYNAME = \"Anna\"\n", set + "\n"},
        {"my = Anna\n", set + "\n"},  // PGP takes a unique prefix
        {"MyNameX = 1\nm = 2\n", "MyNameX = 1\nm = 2\n" + set + "\n"},
        {"# MyName = \"Anna\"\n", "# MyName = \"Anna\"\n" + set + "\n"},
        {"MyName = a\nArmor = on\nMyName = b\n", set + "\nArmor = on\n"},
        {"Armor = on\r\nMyName = a\r\n", "Armor = on\r\n" + set + "\r\n"},
        {"MyName\n", "MyName\n" + set + "\n"},  // no "=": no setting
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::config_with_my_name(c.before, "0x5A3C19E7"), c.after) << c.before;
}

}  // namespace
