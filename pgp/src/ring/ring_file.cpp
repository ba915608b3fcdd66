/*
 * Reads a key ring in two ways and copies parts of it. The packet reader goes forward only: each
 * step asks for a few header bytes, then for the whole packet, and hands out a view into the
 * shared buffer. The other two work at absolute offsets with pread, so they need no file position;
 * the offsets the packet reader reports are the ones they take. A read cut short by a signal is
 * tried again.
 */
#include "ring/ring_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "openpgp/packet_header.hpp"

namespace pgp26 {

namespace {

constexpr std::size_t chunk = 1 << 18;

}  // namespace

RingFileReader::RingFileReader(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO. A failed open
    // leaves fd_ negative, which opened() and next() test.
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
        // The offset moves on by what is dropped, so file_offset_ + pos_ still names the same
        // byte. With pos_ 100 and used_ 150, 50 bytes move to the front and file_offset_ grows by
        // 100.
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
    // A header has at most 6 bytes.
    fill(6);
    if (used_ == pos_) return false;  // the end, between packets
    const std::string_view data(buffer_.data() + pos_, used_ - pos_);
    const auto header = openpgp::read_header(data, 0);
    // A key ring holds no packet without a length of its own.
    if (!header || header->length != openpgp::BodyLength::fixed) {
        failed_ = true;
        return false;
    }
    const std::uint64_t total = header->header_size + std::uint64_t{header->body_size};
    if (!fill(static_cast<std::size_t>(total))) {
        failed_ = true;  // cut off in a body
        return false;
    }
    packet.tag = header->tag;
    packet.offset = file_offset_ + pos_;
    packet.length = total;
    // Taken from buffer_ afresh and not from `data`: the second fill() may have moved or
    // reallocated the buffer.
    packet.body = std::string_view(buffer_.data() + pos_ + header->header_size, header->body_size);
    pos_ += static_cast<std::size_t>(total);
    return true;
}

RingBytes::RingBytes(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

RingBytes::~RingBytes() {
    if (fd_ >= 0) ::close(fd_);
}

bool RingBytes::read(std::uint64_t offset, std::size_t size, std::string& into) {
    into.resize(size);
    std::size_t done = 0;
    while (fd_ >= 0 && done < size) {
        const ssize_t n = ::pread(fd_, into.data() + done, size - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // 0 means the file ends inside the wanted range, which counts as a failure.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return fd_ >= 0;
}

bool copy_ranges(const std::string& from, const std::vector<ByteRange>& ranges,
                 const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    // O_EXCL makes this fail when `to` exists, so a caller must remove an older copy first.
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
                // The source ending inside a range (n is 0) fails the copy; only an interrupted
                // read goes round again.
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
    // close() stands first so that it runs even after a failure; a write error reported only at
    // closing also makes the result false.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    return ok;
}

}  // namespace pgp26
