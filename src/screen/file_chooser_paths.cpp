// The file chooser's path and mask logic: which entries the lists hold, in
// which order, and where the dialog starts.

#include <algorithm>

#include "platform/files.hpp"
#include "screen/file_chooser.hpp"
#include "screen/file_chooser_dialog.hpp"
#include "screen/message_boxes.hpp"

namespace screen {

namespace chooser {
namespace {

// Splits the mask at spaces, so "*.c  *.h" gives "*.c" and "*.h"; an empty or all-space mask gives
// "*.*". The views point into the mask's own characters, so the result must not outlive them.
std::vector<std::string_view> patterns_of(std::string_view mask) {
    std::vector<std::string_view> patterns;
    std::size_t pos = 0;
    while (pos < mask.size()) {
        const std::size_t start = mask.find_first_not_of(' ', pos);
        if (start == std::string_view::npos) break;
        // The last pattern has no space behind it: find gives npos, which is cut to the mask's
        // size so that pos = end also ends the loop.
        const std::size_t end = std::min(mask.find(' ', start), mask.size());
        patterns.push_back(mask.substr(start, end - start));
        pos = end;
    }
    if (patterns.empty()) patterns.push_back("*.*");
    return patterns;
}

// By name without regard to case; names equal so are ordered by their bytes.
bool name_before(std::string_view a, std::string_view b) {
    // Two names that precede each other in neither direction are equal but for case, and only they
    // reach the byte comparison. "README" thus comes before "readme", as 'R' (82) is below 'r'
    // (114).
    const auto cmp = [](char x, char y) { return folded(x) < folded(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), cmp)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), cmp)) return false;
    return a < b;
}

}  // namespace

bool has_wildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// Adds a slash only where dir does not end in one, so "/" and "a" give "/a", not "//a". An empty
// dir also gives a path from the root.
std::string join(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

// Folds only A to Z; bytes of 128 and up pass unchanged, whatever the locale.
char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view without_marker(std::string_view entry) {
    return !entry.empty() && entry.back() == '/' ? entry.substr(0, entry.size() - 1) : entry;
}

// The mask applies to regular files only. Directories are listed whatever their name, with a
// trailing slash by which the input code tells them from files.
std::vector<std::string> file_entries_of(const std::vector<platform::DirEntry>& entries,
                                         std::string_view mask, int attribute) {
    std::vector<std::string> list;
    const bool hidden_too = (attribute & file_attribute::hidden) != 0;
    const bool directories = (attribute & file_attribute::directory) != 0;
    for (const platform::DirEntry& e : entries) {
        if (e.hidden && !hidden_too) continue;
        if (e.directory) {
            if (directories) list.push_back(e.name + "/");
        } else if (e.regular && mask_matches(mask, e.name)) {
            list.push_back(e.name);
        }
    }
    return list;
}

// Every entry here is a directory, so none carries the slash marker.
std::vector<std::string> directory_entries_of(const std::vector<platform::DirEntry>& entries,
                                              int attribute) {
    std::vector<std::string> list;
    const bool hidden_too = (attribute & file_attribute::hidden) != 0;
    for (const platform::DirEntry& e : entries)
        if (e.directory && (hidden_too || !e.hidden)) list.push_back(e.name);
    return list;
}

void sort_by_name(std::vector<std::string>& list) {
    // Compared with its marker, "a/" would sort behind "a.txt", since '/' (47) is above '.' (46);
    // without it "a" comes first.
    std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return name_before(without_marker(a), without_marker(b));
    });
}

std::string starting_directory(std::string_view start_dir) {
    // A start directory longer than the dialog keeps is not used cut: the
    // dialog starts in the current directory instead, as for any other
    // directory it cannot show.
    if (!start_dir.empty() && start_dir.size() <= chosen_path_capacity) {
        // An empty result means the path could not be resolved; it falls through to the current
        // directory.
        const std::string real = platform::real_path(start_dir);
        if (!real.empty() && platform::can_read_directory(real)) return real;
    }
    const std::string here = platform::real_path(".");
    return here.empty() ? std::string("/") : here;
}

}  // namespace chooser

bool mask_matches(std::string_view mask, std::string_view name) {
    const std::vector<std::string_view> patterns = chooser::patterns_of(mask);
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](std::string_view p) { return platform::wildcard_match(p, name); });
}

// A directory that cannot be read gives an empty list, just as one without matches does.
std::vector<std::string> file_list_entries(std::string_view dir, std::string_view mask,
                                           int attribute) {
    const auto entries = platform::read_directory(dir);
    if (!entries) return {};
    std::vector<std::string> list = chooser::file_entries_of(*entries, mask, attribute);
    chooser::sort_by_name(list);
    return list;
}

std::vector<std::string> directory_list_entries(std::string_view dir, int attribute) {
    const auto entries = platform::read_directory(dir);
    if (!entries) return {};
    std::vector<std::string> list = chooser::directory_entries_of(*entries, attribute);
    chooser::sort_by_name(list);
    // Inserted after the sort to stay on top: a name such as "!old" would sort before it. The root
    // has no parent to offer.
    if (dir != "/") list.insert(list.begin(), "..");
    return list;
}

// Not a pure test: a path over the limit also brings up the error box, while one of exactly the
// limit passes.
bool chosen_path_fits(std::string_view path) {
    if (path.size() <= chosen_path_capacity) return true;
    error_box("", "The chosen path is too long!", "At most 4,096 characters can be used.");
    return false;
}

}  // namespace screen
