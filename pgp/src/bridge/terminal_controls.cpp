/*
 * Finds control characters in text by stepping through it in units, each a UTF-8 sequence or a
 * single byte as judged by unit_at. Detection and escaping share that step, so they agree on what
 * a control is. note_untrusted_text collects offending texts in a list guarded by noted_lock, and
 * escape_untrusted_texts later replaces them in output. Once the list has overflowed, output is
 * escaped as a whole instead.
 */
#include "bridge/terminal_controls.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace pgp26 {

namespace {

unsigned char at(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

bool continuation(std::string_view text, std::size_t i) {
    return i < text.size() && (at(text, i) & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence of two or more bytes that starts at
// i (no overlong forms, no surrogates, at most U+10FFFF), or 0.
std::size_t utf8_sequence(std::string_view text, std::size_t i) {
    unsigned char lead = at(text, i);
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(text, i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(text, i + 1) || !continuation(text, i + 2)) return 0;
        unsigned char second = at(text, i + 1);
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // encode a surrogate.
        if (lead == 0xE0 && second < 0xA0) return 0;
        if (lead == 0xED && second > 0x9F) return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(text, i + 1) || !continuation(text, i + 2) || !continuation(text, i + 3))
            return 0;
        unsigned char second = at(text, i + 1);
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // exceed U+10FFFF.
        if (lead == 0xF0 && second < 0x90) return 0;
        if (lead == 0xF4 && second > 0x8F) return 0;
        return 4;
    }
    return 0;
}

// The bytes from i that form one unit: `length` of them, and whether they
// are a control.
struct Unit {
    std::size_t length;
    bool control;
};

Unit unit_at(std::string_view text, std::size_t i) {
    unsigned char c = at(text, i);
    if (c < 0x20 || c == 0x7F) return {1, true};
    if (c < 0x80) return {1, false};
    std::size_t length = utf8_sequence(text, i);
    if (length == 2 && c == 0xC2 && at(text, i + 1) <= 0x9F) return {2, true};  // U+0080-U+009F
    if (length > 0) return {length, false};
    // For example, a lone 0x9B is a control, while a lone 0xE9 is not.
    return {1, c <= 0x9F};  // a lone byte: C1, or a Latin-1 letter
}

constexpr std::size_t max_noted = 1024;
std::mutex noted_lock;
// Kept without duplicates and in order of falling length, which escape_untrusted_texts relies on
// to replace longer texts first.
std::vector<std::string> noted;
bool noted_overflowed = false;
// Atomic, so that any_untrusted_text can answer without taking noted_lock.
std::atomic<bool> anything_noted{false};

}  // namespace

bool holds_terminal_controls(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        Unit u = unit_at(text, i);
        if (u.control) return true;
        i += u.length;
    }
    return false;
}

std::string escape_terminal_controls(std::string_view text, std::string_view keep) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        Unit u = unit_at(text, i);
        for (std::size_t k = 0; k < u.length; ++k) {
            char c = text[i + k];
            if (!u.control || keep.find(c) != std::string_view::npos) {
                out.push_back(c);
                continue;
            }
            unsigned char b = static_cast<unsigned char>(c);
            out.push_back('\\');
            // ESC is 0x1B, or 27: the three digits are 27 >> 6 = 0, (27 >> 3) & 7 = 3 and 27 & 7 =
            // 3, giving \033.
            out.push_back(static_cast<char>('0' + (b >> 6)));
            out.push_back(static_cast<char>('0' + ((b >> 3) & 7)));
            out.push_back(static_cast<char>('0' + (b & 7)));
        }
        i += u.length;
    }
    return out;
}

void note_untrusted_text(std::string_view text) {
    if (!holds_terminal_controls(text)) return;
    std::lock_guard<std::mutex> hold(noted_lock);
    if (std::find(noted.begin(), noted.end(), text) != noted.end()) return;
    if (noted.size() >= max_noted) {
        noted_overflowed = true;
    } else {
        auto longer = [](const std::string& a, std::string_view b) { return a.size() >= b.size(); };
        // Finds the first shorter text: with lengths 9, 5 and 2 noted, a new text of length 5 goes
        // just before the 2.
        noted.emplace(std::lower_bound(noted.begin(), noted.end(), text, longer), text);
    }
    anything_noted = true;
}

bool any_untrusted_text() {
    return anything_noted.load();
}

std::string escape_untrusted_texts(std::string_view text) {
    std::lock_guard<std::mutex> hold(noted_lock);
    if (noted_overflowed) return escape_terminal_controls(text, "\n");
    std::string out(text);
    for (const std::string& noted_text : noted) {
        std::string escaped;
        // The search resumes behind the inserted escape, so replaced text is not scanned again for
        // the same entry. A noted text holds at least one control, so it is not empty and the
        // search moves on.
        for (std::size_t at = out.find(noted_text); at != std::string::npos;
             at = out.find(noted_text, at + escaped.size())) {
            if (escaped.empty()) escaped = escape_terminal_controls(noted_text);
            out.replace(at, noted_text.size(), escaped);
        }
    }
    return out;
}

}  // namespace pgp26
