/*
 * Compares the cells of a screen with a stored text file, or rewrites that file from them. The
 * file is parsed into its head, keys, text rows, legend and colour rows; the cells are rendered
 * row by row into the same notation, so the comparison is between plain strings. Colours are
 * rendered through the legend of the file being compared, and a rewrite builds a new legend. For a
 * whole test the keys are queued first, then the screen runs, and only then are its cells
 * compared. A missing file, a bad row or an unknown key name is thrown as std::runtime_error,
 * while a differing screen is returned as text.
 */
#include "support/golden_screen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "codec/cp437.hpp"
#include "platform/cells.hpp"
#include "platform/console.hpp"
#include "screen/keys.hpp"
#include "support/key_script.hpp"

namespace velkor_test {
namespace {

constexpr int columns = platform::screen_columns;
constexpr int rows = platform::screen_rows;

std::string golden_path(std::string_view name) {
    return std::string(VELKOR_SOURCE_DIR) + "/tests/golden/" + std::string(name) + ".screen";
}

struct GoldenFile {
    std::vector<std::string> head;  // the comment lines and the keys line
    std::string keys;
    std::vector<std::string> text;
    // Letter to attribute byte. The map is ordered, so a rewritten legend comes out in letter
    // order.
    std::map<char, std::uint8_t> legend;
    std::vector<std::string> colours;
};

// A row between its bars.
std::string row_of(const std::string& line) {
    // The length is tested first: a lone '|' is both front and back, and size() - 2 would wrap
    // around.
    if (line.size() < 2 || line.front() != '|' || line.back() != '|')
        throw std::runtime_error("a golden row stands between two '|': " + line);
    return line.substr(1, line.size() - 2);
}

GoldenFile read_golden(std::string_view name) {
    std::ifstream in(golden_path(name));
    if (!in) throw std::runtime_error("no golden file " + golden_path(name));
    GoldenFile f;
    std::string line;
    // The parts only move forward, from head to text to colours, and decide how a line is read.
    // Once "text:" is passed, a line that is not a barred row makes row_of throw, a blank one
    // included.
    enum { head, text, colours } part = head;
    while (std::getline(in, line)) {
        if (part == head) {
            if (line == "text:") {
                part = text;
                continue;
            }
            f.head.push_back(line);
            // The line is also kept in head, so a rewrite puts it back unchanged. With several
            // keys lines the last one counts.
            if (line.rfind("keys:", 0) == 0) f.keys = line.substr(5);
        } else if (part == text && line.rfind("colours:", 0) == 0) {
            std::istringstream legend(line.substr(8));
            std::string entry;
            while (legend >> entry) {
                // Exactly a letter, '=' and two digits: "b=5E" stores 0x5E under 'b'.
                if (entry.size() != 4 || entry[1] != '=')
                    throw std::runtime_error("a legend entry reads a=07: " + entry);
                f.legend[entry[0]] =
                    static_cast<std::uint8_t>(std::stoul(entry.substr(2), nullptr, 16));
            }
            part = colours;
        } else if (part == text) {
            f.text.push_back(row_of(line));
        } else {
            f.colours.push_back(row_of(line));
        }
    }
    return f;
}

// Three bytes at most, which reaches U+FFFF: U+2500 becomes E2 94 80.
void append_utf8(char32_t c, std::string& out) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

// The result has one character per column but can have more bytes than columns, so it is to be
// compared whole and not indexed by column.
std::string text_row(const CellAt& cell, int row) {
    std::string out;
    for (int col = 1; col <= columns; ++col)
        append_utf8(codec::cp437_to_unicode(cell(col, row).ch), out);
    return out;
}

// The row's colours as the legend's letters ('?' for an attribute it lacks).
std::string colour_row(const CellAt& cell, int row, const std::map<char, std::uint8_t>& legend) {
    std::string out;
    for (int col = 1; col <= columns; ++col) {
        char letter = '?';
        // The loop does not stop at a match: if two letters share an attribute, the later letter
        // wins, and the stored rows must use that one.
        for (const auto& [l, attr] : legend)
            if (attr == cell(col, row).attr) letter = l;
        out.push_back(letter);
    }
    return out;
}

// Letters are given out in the order the attributes first appear, from the top left along each
// row, so the same cells give the same file. The old file must have been read before this, since
// opening the stream empties it.
void write_golden(std::string_view name, const GoldenFile& old, const CellAt& cell) {
    std::map<char, std::uint8_t> legend;
    char next = 'a';
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= columns; ++col) {
            bool known = false;
            for (const auto& entry : legend) known = known || entry.second == cell(col, row).attr;
            if (!known) legend[next++] = cell(col, row).attr;
        }
    std::ofstream out(golden_path(name));
    for (const std::string& line : old.head) out << line << '\n';
    out << "text:\n";
    for (int row = 1; row <= rows; ++row) out << '|' << text_row(cell, row) << "|\n";
    out << "colours:";
    for (const auto& [letter, attr] : legend) {
        // An entry such as " a=07" takes five characters and the closing NUL. %02X keeps both
        // digits, which read_golden insists on.
        char entry[8];
        std::snprintf(entry, sizeof entry, " %c=%02X", letter, attr);
        out << entry;
    }
    out << '\n';
    for (int row = 1; row <= rows; ++row) out << '|' << colour_row(cell, row, legend) << "|\n";
}

// read_key's codes by the names a keys line uses.
const std::map<std::string, std::uint8_t, std::less<>>& key_codes() {
    namespace key = screen::key;
    // Space needs a name because golden_keys splits the keys line at white space.
    static const std::map<std::string, std::uint8_t, std::less<>> codes = {
        {"Enter", key::enter},   {"Esc", key::esc},       {"Space", key::space},
        {"Tab", key::tab},       {"Backspace", key::backspace},
        {"F1", key::f1},         {"F2", key::f2},         {"F3", key::f3},
        {"F4", key::f4},         {"F5", key::f5},         {"F6", key::f6},
        {"F7", key::f7},         {"F8", key::f8},         {"F9", key::f9},
        {"F10", key::f10},       {"Up", key::up},         {"Down", key::down},
        {"Left", key::left},     {"Right", key::right},   {"Home", key::home},
        {"End", key::end},       {"PgUp", key::pgup},     {"PgDn", key::pgdn},
        {"Ins", key::ins},       {"Del", key::del},       {"LeftButton", key::mouse_left_button},
        {"RightButton", key::mouse_right_button},
    };
    return codes;
}

}  // namespace

std::vector<std::uint8_t> golden_keys(std::string_view name) {
    std::istringstream words(read_golden(name).keys);
    std::vector<std::uint8_t> codes;
    std::string word;
    while (words >> word) {
        // A single byte stands for itself, so "F1 x" gives key::f1 and then 0x78. A character that
        // takes several bytes in UTF-8 is looked up as a name and throws.
        if (word.size() == 1) {
            codes.push_back(static_cast<std::uint8_t>(word[0]));
            continue;
        }
        const auto found = key_codes().find(word);
        if (found == key_codes().end()) throw std::runtime_error("no key is named " + word);
        codes.push_back(found->second);
    }
    return codes;
}

std::string golden_difference(std::string_view name, const CellAt& cell) {
    const GoldenFile want = read_golden(name);
    const char* write = std::getenv("VELKOR_GOLDEN_WRITE");
    // This comes before the row count is checked, so a new golden file can start as its head
    // alone. The file must still exist, as it has been read above.
    if (write != nullptr && std::string_view(write) == "1") {
        write_golden(name, want, cell);
        return {};
    }
    // The loop below indexes both lists by row, so their sizes have to be right first.
    if (want.text.size() != rows || want.colours.size() != rows)
        return golden_path(name) + " holds not 25 rows of text and 25 of colours";
    std::string differences;
    for (int row = 1; row <= rows; ++row) {
        const std::string shown = text_row(cell, row);
        const auto r = static_cast<std::size_t>(row - 1);
        if (shown != want.text[r])
            differences += "row " + std::to_string(row) + " text\n  wanted |" + want.text[r] +
                           "|\n  shown  |" + shown + "|\n";
        // An attribute missing from the file's legend appears as '?' in the shown row.
        const std::string colours = colour_row(cell, row, want.legend);
        if (colours != want.colours[r])
            differences += "row " + std::to_string(row) + " colours\n  wanted |" +
                           want.colours[r] + "|\n  shown  |" + colours + "|\n";
    }
    if (!differences.empty())
        differences = golden_path(name) + " differs from the screen (VELKOR_GOLDEN_WRITE=1 " +
                      "rewrites it from the screen):\n" + differences;
    return differences;
}

void expect_golden_screen(platform::HeadlessBackend& term, std::string_view name,
                          const std::function<void()>& show) {
    KeyScript script(term);
    // All keys are queued before show() runs, as it reads them while it runs. Codes from 128 up go
    // through press, which turns them into scan codes or pointer reports.
    for (const std::uint8_t code : golden_keys(name)) {
        if (code < 128)
            script.type(code);
        else
            script.press(code);
    }
    // Any other exception from show() passes on to the test, and nothing is compared.
    try {
        show();
    } catch (const platform::ScriptExhausted&) {
        // The screen waits for more keys: it is compared as it stands.
    }
    // The cells are read at each call, so this sees the screen as show() left it.
    const std::string difference = golden_difference(name, [](int col, int row) {
        const platform::Cell c = platform::cells_view()[platform::cell_index(col, row)];
        return GoldenCell{c.ch, c.attr};
    });
    // ADD_FAILURE does not end the test, so a test can go on to compare further screens.
    if (!difference.empty()) ADD_FAILURE() << difference;
}

}  // namespace velkor_test
