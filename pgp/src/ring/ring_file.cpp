#include "ring/ring_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pgp26 {

namespace {

constexpr std::size_t chunk = 1 << 20;

struct Header {
    int tag = 0;
    std::size_t header = 0;
    std::uint64_t body = 0;
};

// Decodes the header at p (n bytes there); 0: more bytes needed, -1: not a
// packet a key ring may hold, 1: decoded.
int decode(const unsigned char* p, std::size_t n, Header& h) {
    if (n < 1) return 0;
    if ((p[0] & 0x80) == 0) return -1;
    if (p[0] & 0x40) {  // new format
        h.tag = p[0] & 0x3f;
        if (n < 2) return 0;
        if (p[1] < 192) {
            h.header = 2;
            h.body = p[1];
        } else if (p[1] < 224) {
            if (n < 3) return 0;
            h.header = 3;
            h.body = ((std::uint64_t{p[1]} - 192) << 8) + p[2] + 192;
        } else if (p[1] == 255) {
            if (n < 6) return 0;
            h.header = 6;
            h.body = (std::uint64_t{p[2]} << 24) | (std::uint64_t{p[3]} << 16) |
                     (std::uint64_t{p[4]} << 8) | p[5];
        } else {
            return -1;  // a partial body length
        }
        return 1;
    }
    h.tag = (p[0] >> 2) & 0x0f;
    const int kind = p[0] & 3;
    if (kind == 3) return -1;  // indeterminate length
    const std::size_t bytes = std::size_t{1} << kind;
    if (n < 1 + bytes) return 0;
    h.header = 1 + bytes;
    h.body = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        h.body = (h.body << 8) | p[1 + i];
    return 1;
}

}  // namespace

RingFileReader::RingFileReader(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

RingFileReader::~RingFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool RingFileReader::fill(std::size_t wanted) {
    if (used_ - pos_ >= wanted) return true;
    // Keep the unread bytes at the front, then read behind them.
    if (pos_ > 0) {
        std::copy(buffer_.begin() + static_cast<long>(pos_), buffer_.begin() + static_cast<long>(used_),
                  buffer_.begin());
        file_offset_ += pos_;
        used_ -= pos_;
        pos_ = 0;
    }
    if (buffer_.size() < std::max(wanted, chunk)) buffer_.resize(std::max(wanted, chunk));
    while (used_ < wanted && !at_end_) {
        ssize_t n = ::read(fd_, buffer_.data() + used_, buffer_.size() - used_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failed_ = true;
            return false;
        }
        if (n == 0) at_end_ = true;
        used_ += static_cast<std::size_t>(n);
    }
    return used_ - pos_ >= wanted;
}

bool RingFileReader::next(RingPacket& packet) {
    if (fd_ < 0 || failed_) return false;
    Header h;
    for (std::size_t need = 6;;) {
        const bool enough = fill(need);
        if (used_ == pos_ && at_end_) return false;  // the end, between packets
        const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + pos_);
        const int r = decode(p, used_ - pos_, h);
        if (r == 1) break;
        if (r < 0 || !enough) {
            failed_ = true;  // malformed, or cut off in a header
            return false;
        }
        need = used_ - pos_ + 1;
    }
    const std::uint64_t total = h.header + h.body;
    if (!fill(static_cast<std::size_t>(total))) {
        failed_ = true;  // cut off in a body
        return false;
    }
    packet.tag = h.tag;
    packet.offset = file_offset_ + pos_;
    packet.length = total;
    packet.body = std::string_view(buffer_.data() + pos_ + h.header, static_cast<std::size_t>(h.body));
    pos_ += static_cast<std::size_t>(total);
    return true;
}

bool copy_ranges(const std::string& from, const std::vector<ByteRange>& ranges,
                 const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buffer(chunk);
    for (const ByteRange& r : ranges) {
        std::uint64_t done = 0;
        while (ok && done < r.length) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, r.length - done));
            const ssize_t n = ::pread(in, buffer.data(), want, static_cast<off_t>(r.offset + done));
            if (n <= 0) {
                ok = n < 0 && errno == EINTR;
                if (ok) continue;
                break;
            }
            for (ssize_t w = 0; ok && w < n;) {
                const ssize_t m = ::write(out, buffer.data() + w, static_cast<std::size_t>(n - w));
                if (m < 0 && errno == EINTR) continue;
                ok = m > 0;
                w += m;
            }
            done += static_cast<std::uint64_t>(n);
        }
        if (!ok) break;
    }
    ok = ::close(out) == 0 && ok;
    ::close(in);
    return ok;
}

}  // namespace pgp26
