// Feeds arbitrary bytes to the key listing parser as PGP's three listings.
//
// Input: one flag byte, then the listings OUTPUT.1, OUTPUT.2 and OUTPUT.3
// separated by the byte 0x1E. Flag bits: 0 gathering succeeded; 1, 2, 3
// OUTPUT.1, .2, .3 exists; 4 the layout is forgotten first, as at program
// start. The parse must not crash, leak or misbehave, must leave no
// listing file behind, and must number the keys from 1 in order.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "keyring/key_lists.hpp"
#include "keyring/key_lists_dump.hpp"
#include "keyring/listing_files.hpp"
#include "keyring/listing_layout.hpp"
#include "keyring/listing_parser.hpp"
#include "pgp/settings.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"

namespace {

std::string& work_dir() {
    static std::string dir;
    return dir;
}

void remove_work_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(work_dir(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velkor-fuzz-listings-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    work_dir() = pattern;
    std::atexit(remove_work_dir);
    pgp::settings().pgp_dir = work_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    auto backend = std::make_unique<platform::HeadlessBackend>();
    for (int i = 0; i < 6; ++i)  // at most six error screens, each taking a key
        backend->push_char(' ', 10);
    platform::use_backend(std::move(backend));

    for (int n = 1; n <= 3; ++n) {
        const auto end = rest.find('\x1E');
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if ((flags & (1u << n)) == 0) continue;
        std::ofstream(keyring::listing_path(n), std::ios::binary | std::ios::trunc)
            .write(part.data(), static_cast<std::streamsize>(part.size()));
    }
    if ((flags & 0x10u) != 0) {
        keyring::listing_layout() = keyring::ListingLayout{};
        keyring::long_key_ids() = false;
    }

    keyring::parse_key_listings((flags & 1u) != 0);

    for (int n = 1; n <= 3; ++n)
        if (std::filesystem::exists(keyring::listing_path(n))) std::abort();
    std::int32_t number = 1;
    for (auto* e = keyring::first_entry<keyring::KeyEntry>(keyring::key_list()); e;
         e = keyring::next_entry(e))
        if (e->number != number++) std::abort();
    if (keyring::longest_name() < 0 || keyring::longest_name() > 80) std::abort();
    (void)keyring::key_lists_text();  // walks every entry of the four lists

    keyring::free_key_lists();
    return 0;
}
