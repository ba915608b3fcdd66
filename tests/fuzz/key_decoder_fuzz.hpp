#pragma once
// The key decoder's fuzz body: arbitrary bytes, split into reads at
// arbitrary times, must never crash, hang or give an impossible event.
// Shared by the libFuzzer target and the corpus replay of plain builds.
//
// Input layout: the first byte chooses the options (erase character and
// UTF-8); then chunks of [gap in ms][length][bytes], each fed as one read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "codec/cp437.hpp"
#include "codec/key_decoder.hpp"

namespace key_decoder_fuzz {

inline void check(bool ok) {
    if (!ok) std::abort();
}

inline void check_events(const std::deque<codec::InputEvent>& events) {
    for (const codec::InputEvent& e : events) {
        if (e.kind == codec::InputEvent::Kind::key) {
            // A key is a character or 0 + a scan code, never neither.
            check(e.key.ch != 0 ? e.key.scan == 0 : e.key.scan != 0);
        } else if (e.kind == codec::InputEvent::Kind::unshowable) {
            // A character beyond ASCII that has no CP437 cell.
            check(e.character >= 0x80 && e.character <= 0x10FFFF);
            check(!codec::unicode_to_cp437(e.character).has_value());
        } else if (e.kind == codec::InputEvent::Kind::paste) {
            // Line ends are one CR each; a lacking character has no cell.
            check(e.text.find('\n') == std::string::npos);
            check(e.character == 0 || !codec::unicode_to_cp437(e.character).has_value());
        } else {
            check(e.col >= 1 && e.row >= 1);
            check(e.wheel >= -1 && e.wheel <= 1);
        }
    }
}

inline int run(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t options = data[0];
    const std::uint8_t erase = (options & 3) == 0 ? 8 : (options & 3) == 1 ? 127 : options;
    codec::KeyDecoder decoder({erase, (options & 4) == 0});
    std::deque<codec::InputEvent> out;
    std::int64_t now = 1000;
    std::size_t i = 1;
    while (i < size) {
        now += data[i++] % 40;
        std::size_t length = i < size ? data[i++] : 0;
        if (length > size - i) length = size - i;
        const auto* bytes = reinterpret_cast<const char*>(data + i);
        decoder.feed(std::string_view(bytes, length), now, out);
        i += length;
        if (const auto due = decoder.deadline()) check(*due > now - 1000);
        decoder.tick(now, out);
    }
    decoder.tick(now + codec::KeyDecoder::esc_quiet_ms, out);
    check(!decoder.deadline().has_value());
    check_events(out);
    return 0;
}

}  // namespace key_decoder_fuzz
