/*
 * Reads and writes a fixed-size trailer at the end of a file, which lets damage to the bytes
 * before it be detected. Stamping measures the file, takes the CRC of its body and writes the
 * trailer behind it; checking finds the trailer first, compares lengths, and only then reads the
 * whole body for the CRC. The helpers share one stream and its position, so the ones that read
 * seek first. Failures travel up as empty optionals.
 */
#include "platform/self_check.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "codec/crc32.hpp"
#include "platform/files.hpp"

namespace platform {
namespace {

// Trailer: 8 bytes of magic, the length of the body (64 bits) and its
// CRC-32 (32 bits), both little-endian.
constexpr std::array<char, 8> magic = {'V', 'E', 'L', 'K', 'C', 'R', 'C', '1'};
constexpr std::size_t trailer_size = 8 + 8 + 4;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_file(std::string_view path, const char* mode) {
    return File(std::fopen(std::string(path).c_str(), mode));
}

std::optional<std::int64_t> size_of(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return std::nullopt;
    const long size = std::ftell(f);
    if (size < 0) return std::nullopt;
    return size;
}

// The CRC of the first `length` bytes of the file.
std::optional<std::uint32_t> crc_of_body(std::FILE* f, std::int64_t length) {
    // Finding the size and reading the trailer both leave the position near the end, so the body
    // has to be sought again.
    if (std::fseek(f, 0, SEEK_SET) != 0) return std::nullopt;
    std::array<char, 65536> buffer{};
    std::uint32_t crc = 0;
    std::int64_t left = length;
    while (left > 0) {
        // The last request is cut to what is left, so the trailer never enters the CRC: a body of
        // 70000 bytes is read as 65536 and then 4464.
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size())));
        const std::size_t got = std::fread(buffer.data(), 1, want, f);
        // A short read gives no result at all, since the CRC of a part would look like damage.
        if (got != want) return std::nullopt;
        crc = codec::crc32(buffer.data(), got, crc);
        left -= static_cast<std::int64_t>(got);
    }
    return crc;
}

struct Trailer {
    std::uint64_t length = 0;
    std::uint32_t crc = 0;
};

// The trailer at the end of a file of `size` bytes, if it has one.
std::optional<Trailer> read_trailer(std::FILE* f, std::int64_t size) {
    // Keeps the offset below from going negative; a file of exactly 20 bytes is a trailer with an
    // empty body.
    if (size < static_cast<std::int64_t>(trailer_size)) return std::nullopt;
    if (std::fseek(f, static_cast<long>(size - static_cast<std::int64_t>(trailer_size)),
                   SEEK_SET) != 0) {
        return std::nullopt;
    }
    std::array<unsigned char, trailer_size> raw{};
    if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) return std::nullopt;
    if (std::memcmp(raw.data(), magic.data(), magic.size()) != 0) return std::nullopt;
    Trailer t;
    // Goes from the highest byte down, so that each shift makes room for the next lower one: bytes
    // 2C 01 and six zeros give 1, then 1 * 256 + 44 = 300.
    for (int i = 7; i >= 0; --i)
        t.length = (t.length << 8) | raw[8 + static_cast<std::size_t>(i)];
    for (int i = 3; i >= 0; --i)
        t.crc = (t.crc << 8) | raw[16 + static_cast<std::size_t>(i)];
    return t;
}

std::array<unsigned char, trailer_size> make_trailer(std::uint64_t length, std::uint32_t crc) {
    std::array<unsigned char, trailer_size> raw{};
    std::memcpy(raw.data(), magic.data(), magic.size());
    for (std::size_t i = 0; i < 8; ++i)
        raw[8 + i] = static_cast<unsigned char>(length >> (8 * i));
    for (std::size_t i = 0; i < 4; ++i)
        raw[16 + i] = static_cast<unsigned char>(crc >> (8 * i));
    return raw;
}

}  // namespace

SelfCheck check_file(std::string_view path) {
    const File f = open_file(path, "rb");
    if (!f) return SelfCheck::cannot_tell;
    const auto size = size_of(f.get());
    if (!size) return SelfCheck::cannot_tell;
    const auto trailer = read_trailer(f.get(), *size);
    if (!trailer) return SelfCheck::cannot_tell;
    // Cannot wrap, because a trailer is returned only for files of at least trailer_size bytes.
    const auto body = static_cast<std::uint64_t>(*size) - trailer_size;
    // Cheap test before the body is read: a file of 1020 bytes must record 1000.
    if (trailer->length != body) return SelfCheck::damaged;
    const auto crc = crc_of_body(f.get(), static_cast<std::int64_t>(body));
    if (!crc) return SelfCheck::cannot_tell;
    return *crc == trailer->crc ? SelfCheck::intact : SelfCheck::damaged;
}

SelfCheck self_check() {
    // /proc/self/exe is the running image even when its path was replaced.
    const SelfCheck result = check_file("/proc/self/exe");
    // Damage found here is final; the path is tried only when the first check could not tell.
    if (result != SelfCheck::cannot_tell) return result;
    const std::string path = executable_path();
    return path.empty() ? SelfCheck::cannot_tell : check_file(path);
}

bool stamp_file(std::string_view path, std::string& error) {
    // "r+b" needs an existing file and keeps its contents.
    const File f = open_file(path, "r+b");
    if (!f) {
        error = "cannot open " + std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    auto size = size_of(f.get());
    if (!size) {
        error = "cannot read " + std::string(path);
        return false;
    }
    // A trailer already there (the step ran twice on one link) is replaced.
    std::int64_t body = *size;
    if (const auto old = read_trailer(f.get(), *size)) {
        // The magic alone is not enough: unless the length fits too, those bytes count as body and
        // the new trailer goes after them.
        if (old->length == static_cast<std::uint64_t>(*size) - trailer_size) {
            body = static_cast<std::int64_t>(old->length);
        }
    }
    const auto crc = crc_of_body(f.get(), body);
    if (!crc) {
        error = "cannot read " + std::string(path);
        return false;
    }
    const auto raw = make_trailer(static_cast<std::uint64_t>(body), *crc);
    // The seek is also what C requires between reading and writing one stream. An old trailer is
    // overwritten in place by one of equal size, and the flush brings write errors out while they
    // can still be reported.
    if (std::fseek(f.get(), static_cast<long>(body), SEEK_SET) != 0 ||
        std::fwrite(raw.data(), 1, raw.size(), f.get()) != raw.size() ||
        std::fflush(f.get()) != 0) {
        error = "cannot write " + std::string(path);
        return false;
    }
    return true;
}

}  // namespace platform
