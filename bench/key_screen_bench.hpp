// What the benchmarks of the key management screens share: pgp's listings
// read from a folder, the headless console they run on, and the processor
// time of the running thread.
#pragma once

#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "keyring/key_ring.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"

namespace bench {

// The listings pgp wrote into a folder (OUTPUT.1 to OUTPUT.3), left in place.
inline keyring::Listings read_listings(const std::string& dir) {
    auto read = [&](const char* name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return keyring::Listing{keyring::Listing::State::read, text.str()};
    };
    keyring::Listings l;
    l.gathered_ok = true;
    l.view = read("OUTPUT.1");
    l.check = read("OUTPUT.2");
    l.fingerprints = read("OUTPUT.3");
    return l;
}

// The headless console, installed at the first call.
inline platform::HeadlessBackend& headless_console() {
    static platform::HeadlessBackend* backend = [] {
        auto b = std::make_unique<platform::HeadlessBackend>();
        platform::HeadlessBackend* raw = b.get();
        platform::use_backend(std::move(b));
        return raw;
    }();
    return *backend;
}

// The processor time this thread has used, in ms: Velkor's own work, the
// same whatever else the machine is doing.
inline double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace bench
