// The wipe of -w: the file's bytes are overwritten with zeros and written
// out to the disk, then the file is deleted. On journaling, copy-on-write
// and flash file systems the old bytes may survive elsewhere on the device:
// the overwrite is a best effort, not a guarantee.
#pragma once

#include <string>

namespace pgp26 {

enum class WipeResult {
    wiped,
    not_regular,  // a symbolic link, a directory, a device: left alone
    linked,       // other names share the data: left alone, they would lose it too
    failed,
};

WipeResult wipe_file(const std::string& path);

}  // namespace pgp26
