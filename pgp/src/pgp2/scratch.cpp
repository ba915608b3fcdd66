/*
 * Ties a scratch folder's life to an object; when creation fails, the destructor removes nothing.
 */
#include "pgp2/scratch.hpp"

#include "files/scratch.hpp"

namespace pgp26::pgp2 {

std::string temporary_directory() {
    return pgp26::temporary_directory();
}

ScratchDir::ScratchDir() {
    if (auto made = make_scratch_folder()) path_ = *made;
}

ScratchDir::~ScratchDir() {
    if (!path_.empty()) remove_scratch_folder(path_);
}

}  // namespace pgp26::pgp2
