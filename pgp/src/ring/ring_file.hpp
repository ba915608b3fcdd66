// A key ring file read packet by packet, once, without holding it whole:
// packet headers of both formats (no partial lengths: a key ring has none),
// each packet's place in the file and its body while it is the current one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pgp26 {

struct RingPacket {
    int tag = 0;
    std::uint64_t offset = 0;  // of the header in the file
    std::uint64_t length = 0;  // header and body
    std::string_view body;     // valid until the next call of next()
};

class RingFileReader {
  public:
    explicit RingFileReader(const std::string& path);
    ~RingFileReader();
    RingFileReader(const RingFileReader&) = delete;
    RingFileReader& operator=(const RingFileReader&) = delete;

    bool opened() const { return fd_ >= 0; }
    // The next packet; false at the end of the file, or where it is
    // malformed or cannot be read (then failed() is true).
    bool next(RingPacket& packet);
    bool failed() const { return failed_; }

  private:
    bool fill(std::size_t wanted);  // at least `wanted` bytes from pos_ in the buffer

    int fd_ = -1;
    bool failed_ = false;
    bool at_end_ = false;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;   // in buffer_
    std::size_t used_ = 0;  // bytes of buffer_ holding data
    std::uint64_t file_offset_ = 0;  // of buffer_[0]
};

// Bytes read from a ring file at given places.
class RingBytes {
  public:
    explicit RingBytes(const std::string& path);
    ~RingBytes();
    RingBytes(const RingBytes&) = delete;
    RingBytes& operator=(const RingBytes&) = delete;
    bool read(std::uint64_t offset, std::size_t size, std::string& into);

  private:
    int fd_ = -1;
};

// Copies the byte ranges [offset, offset + length) of `from`, in the order
// given, into the new file `to` (mode 0600). False when either fails.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};
bool copy_ranges(const std::string& from, const std::vector<ByteRange>& ranges,
                 const std::string& to);

}  // namespace pgp26
