#pragma once
// A text with a fixed capacity, as every text of the program has one.
// Assigning a longer value keeps its first characters up to the capacity;
// `assign` reports whether the value had to be cut, so that callers can
// refuse to act on a cut path or argument.
//
// The capacity is a limit on the length, not the storage: a text takes 12
// bytes, holds up to 11 characters inside itself and a longer value in a
// heap block of exactly its length (a text that grows character by
// character gets room to grow). The key ring keeps tens of thousands of
// them, most of them short.

#include <algorithm>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

template <std::size_t Capacity>
class FixedText {
    static_assert(Capacity <= 65535, "a text's length must fit in 16 bits");

  public:
    static constexpr std::size_t capacity = Capacity;

    FixedText() { set_small(0); }
    FixedText(std::string_view text) : FixedText() {  // NOLINT: implicit by design
        replace(text.substr(0, std::min(text.size(), Capacity)), false);
    }
    FixedText(const char* text) : FixedText(std::string_view(text)) {}         // NOLINT
    FixedText(const std::string& text) : FixedText(std::string_view(text)) {}  // NOLINT
    template <std::size_t Other>
    FixedText(const FixedText<Other>& other) : FixedText(other.view()) {}  // NOLINT
    FixedText(const FixedText& other) : FixedText(other.view()) {}
    FixedText(FixedText&& other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        other.set_small(0);
    }
    FixedText& operator=(const FixedText& other) {
        if (this != &other) replace(other.view(), false);
        return *this;
    }
    FixedText& operator=(FixedText&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(raw_, other.raw_, sizeof raw_);
            other.set_small(0);
        }
        return *this;
    }
    ~FixedText() { release(); }

    // Replaces the value; false when it had to be cut to fit.
    bool assign(std::string_view text) {
        replace(text.substr(0, std::min(text.size(), Capacity)), false);
        return text.size() <= Capacity;
    }
    // Adds to the end; false when the result had to be cut to fit.
    bool append(std::string_view text) {
        const std::size_t room = Capacity - size();
        const std::size_t n = std::min(text.size(), room);
        if (n > 0) {
            std::string joined(view());
            joined.append(text.substr(0, n));
            replace(joined, true);
        }
        return text.size() <= room;
    }
    FixedText& operator+=(std::string_view text) {
        append(text);
        return *this;
    }
    void push_back(char c) {
        if (size() < Capacity) append(std::string_view(&c, 1));
    }
    void clear() { replace({}, true); }
    void erase(std::size_t pos, std::size_t count = 1) {
        if (pos >= size()) return;
        std::string s(view());
        s.erase(pos, count);
        replace(s, true);
    }
    void insert(std::size_t pos, char c) {
        if (pos > size() || size() >= Capacity) return;
        std::string s(view());
        s.insert(pos, 1, c);
        replace(s, true);
    }
    void resize(std::size_t new_size, char fill = ' ') {
        std::string s(view());
        s.resize(std::min(new_size, Capacity), fill);
        replace(s, true);
    }
    void set(std::size_t pos, char c) {
        if (pos < size()) data()[pos] = c;
    }

    static constexpr bool fits(std::string_view text) { return text.size() <= Capacity; }

    [[nodiscard]] std::string_view view() const { return {data(), size()}; }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    [[nodiscard]] const char* c_str() const { return data(); }
    [[nodiscard]] std::size_t size() const {
        return large() ? get<std::uint16_t>(size_at) : small_chars - tag();
    }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] char operator[](std::size_t pos) const { return data()[pos]; }
    [[nodiscard]] char back() const { return data()[size() - 1]; }
    operator std::string_view() const { return view(); }  // NOLINT: implicit by design

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
    friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const FixedText& a, const char* b) { return a.view() == b; }
    friend auto operator<=>(const FixedText& a, const FixedText& b) {
        return a.view() <=> b.view();
    }

  private:
    // Small form: the characters and their end NUL in raw_[0..11], and in
    // raw_[11] the room left (11 - size), which is the NUL of a text of 11.
    // Large form: raw_[0..7] the heap block, raw_[8..9] the size, raw_[10]
    // whether the block has room to grow (its room is then the size rounded
    // up to a power of two, at most the capacity), raw_[11] the large tag.
    static constexpr std::size_t small_chars = 11;
    static constexpr unsigned char large_tag = 0x80;
    static constexpr std::size_t size_at = 8;
    static constexpr std::size_t growable_at = 10;

    template <typename T>
    T get(std::size_t at) const {
        T v;
        std::memcpy(&v, raw_ + at, sizeof v);
        return v;
    }
    template <typename T>
    void put(std::size_t at, T v) {
        std::memcpy(raw_ + at, &v, sizeof v);
    }
    unsigned char tag() const { return static_cast<unsigned char>(raw_[small_chars]); }
    bool large() const { return tag() == large_tag; }
    const char* data() const { return large() ? get<char*>(0) : raw_; }
    char* data() { return large() ? get<char*>(0) : raw_; }
    static std::size_t grown_room(std::size_t n) { return std::min(std::bit_ceil(n), Capacity); }

    void set_small(std::size_t n) {
        raw_[n] = '\0';
        raw_[small_chars] = static_cast<char>(small_chars - n);
    }
    void release() {
        if (large()) delete[] get<char*>(0);
        set_small(0);
    }
    // Puts in a value that fits the capacity. A text set whole gets a block
    // of exactly its length; one that grows gets room to grow.
    void replace(std::string_view text, bool growing) {
        const std::size_t n = text.size();
        if (n <= small_chars) {
            char copy[small_chars];
            if (n > 0) std::memcpy(copy, text.data(), n);  // text may lie in this text's own block
            release();
            if (n > 0) std::memcpy(raw_, copy, n);
            set_small(n);
            return;
        }
        std::size_t room = 0;
        if (large()) {
            const std::size_t now = get<std::uint16_t>(size_at);
            room = raw_[growable_at] != 0 ? grown_room(now) : now;
        }
        char* block = large() ? get<char*>(0) : nullptr;
        const bool keep = growing ? room >= n : room == n;
        if (!keep) {
            const std::size_t new_room = growing ? grown_room(n) : n;
            char* fresh = new char[new_room + 1];
            std::memcpy(fresh, text.data(), n);
            release();
            block = fresh;
            put<char*>(0, block);
            raw_[growable_at] = growing ? 1 : 0;
            raw_[small_chars] = static_cast<char>(large_tag);
        } else {
            std::memmove(block, text.data(), n);
        }
        block[n] = '\0';
        put<std::uint16_t>(size_at, static_cast<std::uint16_t>(n));
    }

    alignas(4) char raw_[12];
};

using Text = FixedText<255>;  // the capacity of a text where nothing else is said
// A text that holds a path: a POSIX path holds up to 4,096 bytes.
using PathText = FixedText<4096>;

}  // namespace platform
