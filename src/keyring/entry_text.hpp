#pragma once
// A text field of a key list entry. Like every text of the program it has a
// capacity, enforced when a value is set (a longer value keeps its first
// characters; `assign` reports the cut), but the capacity limits the length
// only: the value is stored at its real length. A text takes 12 bytes and
// holds up to 11 characters inside itself (key IDs, trust words, most
// names), a longer value in a heap block of exactly its length. The key
// ring holds several of them for every line of PGP's check listing, most of
// them empty or short.
//
// Entries are set whole and then only read, so there is no editing here;
// the texts that are edited character by character are codec::FixedText.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace keyring {

template <std::size_t Capacity>
class EntryText {
    static_assert(Capacity <= 255, "the length is kept in one byte");

  public:
    static constexpr std::size_t capacity = Capacity;

    EntryText() noexcept { set_inline(0); }
    EntryText(std::string_view text) : EntryText() { put(text); }              // NOLINT: implicit
    EntryText(const char* text) : EntryText(std::string_view(text)) {}         // NOLINT: implicit
    EntryText(const std::string& text) : EntryText(std::string_view(text)) {}  // NOLINT: implicit
    EntryText(const EntryText& other) : EntryText() { put(other.view()); }
    EntryText(EntryText&& other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        other.set_inline(0);
    }
    EntryText& operator=(const EntryText& other) {
        if (this != &other) put(other.view());
        return *this;
    }
    EntryText& operator=(EntryText&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(raw_, other.raw_, sizeof raw_);
            other.set_inline(0);
        }
        return *this;
    }
    ~EntryText() { release(); }

    // Replaces the value; false when it had to be cut to fit.
    bool assign(std::string_view text) {
        put(text);
        return text.size() <= Capacity;
    }
    void clear() { release(); }

    static constexpr bool fits(std::string_view text) { return text.size() <= Capacity; }

    [[nodiscard]] std::string_view view() const {
        return on_heap() ? std::string_view(heap_block(), static_cast<unsigned char>(raw_[size_at]))
                         : std::string_view(raw_, inline_room - tag());
    }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    [[nodiscard]] std::size_t size() const { return view().size(); }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] char operator[](std::size_t pos) const { return view()[pos]; }
    operator std::string_view() const { return view(); }  // NOLINT: implicit by design

    friend bool operator==(const EntryText& a, const EntryText& b) { return a.view() == b.view(); }
    friend bool operator==(const EntryText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const EntryText& a, const char* b) { return a.view() == b; }
    friend bool operator==(const EntryText& a, const std::string& b) { return a.view() == b; }
    friend auto operator<=>(const EntryText& a, const EntryText& b) {
        return a.view() <=> b.view();
    }

  private:
    // Inline: the characters in raw_[0..10] and, in raw_[11], the room left
    // (11 minus the length). On the heap: the block's address in raw_[0..7],
    // the length in raw_[8], and the heap tag in raw_[11].
    static constexpr std::size_t inline_room = 11;
    static constexpr std::size_t size_at = 8;
    static constexpr unsigned char heap_tag = 0xFF;

    [[nodiscard]] unsigned char tag() const {
        return static_cast<unsigned char>(raw_[inline_room]);
    }
    [[nodiscard]] bool on_heap() const { return tag() == heap_tag; }
    [[nodiscard]] char* heap_block() const {
        char* block = nullptr;
        std::memcpy(&block, raw_, sizeof block);
        return block;
    }
    void set_inline(std::size_t n) { raw_[inline_room] = static_cast<char>(inline_room - n); }
    void release() {
        if (on_heap()) delete[] heap_block();
        set_inline(0);
    }
    // Sets the value, cut to the capacity. The new block is made before the
    // old one goes, so a value that cannot be stored leaves the text as it
    // was (and `text` may lie in this text's own block).
    void put(std::string_view text) {
        if (text.size() > Capacity) text = text.substr(0, Capacity);
        const std::size_t n = text.size();
        if (n <= inline_room) {
            char copy[inline_room];
            if (n > 0) std::memcpy(copy, text.data(), n);
            release();
            if (n > 0) std::memcpy(raw_, copy, n);
            set_inline(n);
            return;
        }
        char* block = new char[n];
        std::memcpy(block, text.data(), n);
        release();
        std::memcpy(raw_, &block, sizeof block);
        raw_[size_at] = static_cast<char>(n);
        raw_[inline_room] = static_cast<char>(heap_tag);
    }

    alignas(4) char raw_[12] = {};
};

}  // namespace keyring
