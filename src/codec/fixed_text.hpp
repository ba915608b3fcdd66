#pragma once
// A text with a fixed capacity, as every text of the program has one.
// Assigning a longer value keeps its first characters up to the capacity;
// `assign` reports whether the value had to be cut, so that callers can
// refuse to act on a cut path or argument. A text converts by itself only
// into one of at least its capacity; into a smaller one it goes through
// `assign`, whose result says whether it fitted.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace codec {

template <std::size_t Capacity>
class FixedText {
  public:
    static constexpr std::size_t capacity = Capacity;

    FixedText() = default;
    FixedText(std::string_view text)
        : text_(text.substr(0, Capacity)) {}  // NOLINT: implicit by design
    FixedText(const char* text) : FixedText(std::string_view(text)) {}         // NOLINT
    FixedText(const std::string& text) : FixedText(std::string_view(text)) {}  // NOLINT
    template <std::size_t Other>
        requires(Other <= Capacity)
    FixedText(const FixedText<Other>& other) : text_(other.str()) {}  // NOLINT
    // A text of a larger capacity could be cut: use `assign` instead.
    template <std::size_t Other>
        requires(Other > Capacity)
    FixedText(const FixedText<Other>& other) = delete;

    // Replaces the value; false when it had to be cut to fit.
    bool assign(std::string_view text) {
        text_.assign(text.substr(0, Capacity));
        return text.size() <= Capacity;
    }
    // Adds to the end; false when the result had to be cut to fit.
    bool append(std::string_view text) {
        const std::size_t room = Capacity - text_.size();
        text_.append(text.substr(0, room));
        return text.size() <= room;
    }
    FixedText& operator+=(std::string_view text) {
        append(text);
        return *this;
    }
    void push_back(char c) {
        if (text_.size() < Capacity) text_.push_back(c);
    }
    void clear() { text_.clear(); }
    void erase(std::size_t pos, std::size_t count = 1) {
        if (pos < text_.size()) text_.erase(pos, count);
    }
    void insert(std::size_t pos, char c) {
        if (pos <= text_.size() && text_.size() < Capacity) text_.insert(pos, 1, c);
    }
    void resize(std::size_t size, char fill = ' ') { text_.resize(std::min(size, Capacity), fill); }
    void set(std::size_t pos, char c) {
        if (pos < text_.size()) text_[pos] = c;
    }

    static constexpr bool fits(std::string_view text) { return text.size() <= Capacity; }

    [[nodiscard]] std::string_view view() const { return text_; }
    [[nodiscard]] const std::string& str() const { return text_; }
    [[nodiscard]] const char* c_str() const { return text_.c_str(); }
    [[nodiscard]] std::size_t size() const { return text_.size(); }
    [[nodiscard]] bool empty() const { return text_.empty(); }
    [[nodiscard]] char operator[](std::size_t pos) const { return text_[pos]; }
    [[nodiscard]] char back() const { return text_.back(); }
    operator std::string_view() const { return text_; }  // NOLINT: implicit by design

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.text_ == b.text_; }
    friend bool operator==(const FixedText& a, std::string_view b) { return a.text_ == b; }
    friend bool operator==(const FixedText& a, const char* b) { return a.text_ == b; }
    friend auto operator<=>(const FixedText& a, const FixedText& b) { return a.text_ <=> b.text_; }

  private:
    std::string text_;
};

using Text = FixedText<255>;  // the capacity of a text where nothing else is said
// A text that holds a path: a POSIX path holds up to 4,096 bytes.
using PathText = FixedText<4096>;

}  // namespace codec
