// Parse time and peak heap memory of the key listing parser for generated
// listings of 1,000 and 10,000 keys (PGP 2.6.3i layout, about the shape of
// a real ring: one key in ten with a second user ID, seven signatures a
// key). "read+parse" is what follows the PGP runs of a gathering: the three
// listing files read back and wiped, then parsed; "parse" is the parse of
// the texts alone. "peak heap" is the most heap held during read+parse (the
// listing texts included), "kept heap" what the parsed key ring holds
// afterwards. Prints the figures and whether the time grows linearly.
//
//   parse_listings_bench [keys ...]     (default: 1000 10000)
//   parse_listings_bench --figures [--runs N] DIR...
//
// The second form reads and parses real listings (OUTPUT.1 to OUTPUT.3 in
// each DIR, as pgp wrote them for a bench ring) and prints "@figure" lines
// for the bench table: the time from the listing files to the parsed key
// ring, the key ring's heap per key, and whether the time per key stays the
// same from the smallest ring to the largest.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../bench/figure.hpp"
#include "keyring/key_ring.hpp"
#include "keyring/run_listings.hpp"
#include "platform/console.hpp"
#include "platform/headless_backend.hpp"

// Heap accounting: every allocation carries its size in front of it.
namespace {
// Bytes asked for and not yet released, without the headers. Both counters are plain variables, so
// they hold only while a single thread allocates.
std::size_t heap_now = 0;
std::size_t heap_peak = 0;
// Larger than the size it stores, so that adding it to malloc's pointer keeps a 16-byte alignment
// for the caller.
constexpr std::size_t header = 16;
}  // namespace

// Replaces the global operator for the whole program, so allocations made inside the standard
// library and the parser are counted too. The default array form ends up here as well.
void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (block == nullptr) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    heap_now += size;
    // The peak only rises here; a measurement starts afresh by setting it back to heap_now.
    heap_peak = std::max(heap_peak, heap_now);
    return block + header;
}
// Steps back by the same header that operator new added, since free must get exactly the pointer
// malloc returned. A null pointer has no header to read and is left alone.
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    auto* block = static_cast<unsigned char*>(p) - header;
    heap_now -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
// The size the compiler passes is ignored, as the stored one is what was added to heap_now.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

// The three texts before they are written to disk, a different type from keyring::Listings, which
// the reader returns.
struct Listings {
    std::string view, check, fingerprints;
};

std::string hex8(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Fills up with spaces on the right and never shortens: a text already wider than the column stays
// whole.
std::string pad(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// Builds the listings for keys numbered from 1. The same count gives the same texts every time, so
// runs can be compared.
Listings generate(int keys) {
    // The unsigned product wraps at 32 bits, and because the multiplier is odd, different key
    // numbers never share an ID. Key 1 gets 9E3779B1 and key 2 gets 3C6EF362.
    auto key_id = [](int i) { return hex8(static_cast<unsigned>(i) * 2654435761u); };
    auto user = [](int i) {
        char text[64];
        std::snprintf(text, sizeof text, "User %05d <user%05d@example.org>", i, i);
        return std::string(text);
    };
    const std::string head =
        "\nKey ring: '/home/user/.pgp/pubring.pgp'\n"
        "Type Bits/KeyID    Date       User ID\n";
    Listings l{head, head, head};
    // Collected apart from the signatures because the trust table follows them in the same
    // listing; it is appended to the check text after the loop.
    std::string table = "\n  KeyID    Trust     Validity  User ID\n";
    for (int i = 1; i <= keys; ++i) {
        const std::string key_line = "pub  2048/" + key_id(i) + " 2024/01/15 " + user(i) + "\n";
        const bool second = i % 10 == 0;
        const std::string second_uid =
            "user " + std::to_string(i) + " <u" + std::to_string(i) + "@work.example>";
        l.view += key_line;
        l.fingerprints += key_line;
        l.fingerprints += "          Key fingerprint =  ";
        // Ten groups of four hex digits with a wider gap before the sixth. substr(4) keeps the low
        // 16 bits: for key 1 and g = 0 the value is 7919, printed as 00001EEF and cut to 1EEF.
        for (int g = 0; g < 10; ++g)
            l.fingerprints += (g == 0   ? ""
                               : g == 5 ? "  "
                                        : " ") +
                              hex8(static_cast<unsigned>(i * 7919 + g)).substr(4);
        l.fingerprints += "\n";
        if (second) {
            // Thirty spaces put the second user ID under the first: "pub  2048/" takes 10 columns,
            // the key ID 8 and the date with its blanks 12.
            l.view += std::string(30, ' ') + second_uid + "\n";
            l.fingerprints += std::string(30, ' ') + second_uid + "\n";
        }
        l.check += key_line;
        table += "  " + key_id(i) + " " + pad("marginal", 9) + " " + pad("complete", 9) + " " +
                 user(i) + "\n";
        for (int s = 1; s <= 7; ++s) {
            // Wraps round the ring, so a signer is always between 1 and keys. With 1,000 keys, key
            // 995 and s = 1 give 1008 % 1000 + 1 = 9.
            const int signer = (i + s * 13) % keys + 1;
            l.check += "sig!      " + key_id(signer) + " 2024/02/01  " + user(signer) + "\n";
            table +=
                "c          " + pad("complete", 9) + std::string(12, ' ') + user(signer) + "\n";
        }
        // Twenty-one spaces skip the key ID and trust columns (2 + 8 + 1 + 9 + 1), so the validity
        // lines up with that of the key's first user ID.
        if (second) table += std::string(21, ' ') + pad("complete", 9) + "  " + second_uid + "\n";
    }
    l.view += std::to_string(keys) + " matching keys found.\n";
    l.fingerprints += std::to_string(keys) + " matching keys found.\n";
    l.check += table;
    return l;
}

// The temporary stream is closed at the end of the statement, so the text has left its buffer
// before the caller goes on to read the file.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// ms covers reading and parsing, parse_ms the parse alone. peak and kept are bytes above the heap
// level at the start of a round.
struct Result {
    int keys;
    double ms, parse_ms;
    std::size_t bytes, entries, peak, kept;
};

// Sorts the caller's vector in place and needs at least one value. Of seven times it returns the
// one at index 3; for an even count it takes the upper of the two middle ones.
double median(std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Times seven rounds on the same texts and reports the medians; the heap figures and the entry
// count are those of the last round.
Result measure(int keys, const std::string& dir) {
    const Listings listings = generate(keys);
    constexpr int rounds = 7;
    std::vector<double> times, parse_times;
    Result r{};
    r.keys = keys;
    r.bytes = listings.view.size() + listings.check.size() + listings.fingerprints.size();
    for (int round = 0; round < rounds; ++round) {
        // Written again in every round, because reading the files back wipes them. This comes
        // before the clock starts and is not timed.
        write(dir + "/OUTPUT.1", listings.view);
        write(dir + "/OUTPUT.2", listings.check);
        write(dir + "/OUTPUT.3", listings.fingerprints);
        // Taken once the generated texts are already in memory, so they count in neither the peak
        // nor the kept heap.
        const std::size_t before = heap_now;
        heap_peak = heap_now;
        const auto start = std::chrono::steady_clock::now();
        // Held in an optional so that it can be destroyed before the kept heap is read. It is
        // always filled here, since the call returns a plain Listings.
        std::optional<keyring::Listings> read = keyring::read_listings(dir, true);
        const auto parse_start = std::chrono::steady_clock::now();
        keyring::KeyRing ring = keyring::parse_key_ring(std::move(*read));
        const auto end = std::chrono::steady_clock::now();
        // Releases whatever the parse left of the listing texts, so that kept counts the key ring
        // and not its source. The clock has already stopped.
        read.reset();
        r.kept = heap_now - before;
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        parse_times.push_back(std::chrono::duration<double, std::milli>(end - parse_start).count());
        r.peak = heap_peak - before;
        r.entries = ring.key_list.size() + ring.fingerprint_list.size() + ring.trust_list.size() +
                    ring.signature_list.size();
    }
    r.ms = median(times);
    r.parse_ms = median(parse_times);
    return r;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One value per run in each vector, so that the figures can be printed from all the runs; keys and
// listing_kb are the same for every run.
struct RealRing {
    std::size_t keys = 0;
    double listing_kb = 0;
    std::vector<double> ms;
    std::vector<double> bytes_per_key;
    std::vector<double> peak_kb;
};

// Reads and parses the listings of `source` `runs` times (from copies in
// `dir`, since reading them wipes them).
RealRing measure_real(const std::string& source, const std::string& dir, int runs) {
    // The originals are loaded once, ahead of the heap baseline, and only the copies in dir are
    // given to the reader that wipes.
    const std::string view = read_text(source + "/OUTPUT.1");
    const std::string check = read_text(source + "/OUTPUT.2");
    const std::string fingerprints = read_text(source + "/OUTPUT.3");
    RealRing r;
    for (int round = 0; round < runs; ++round) {
        write(dir + "/OUTPUT.1", view);
        write(dir + "/OUTPUT.2", check);
        write(dir + "/OUTPUT.3", fingerprints);
        const std::size_t before = heap_now;
        heap_peak = heap_now;
        const auto start = std::chrono::steady_clock::now();
        keyring::Listings read = keyring::read_listings(dir, true);
        const keyring::KeyRing ring = keyring::parse_key_ring(std::move(read));
        const auto end = std::chrono::steady_clock::now();
        r.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        r.keys = ring.key_list.size();
        r.listing_kb =
            static_cast<double>(view.size() + check.size() + fingerprints.size()) / 1024.0;
        r.peak_kb.push_back(static_cast<double>(heap_peak - before) / 1024.0);
        // Read while the ring is still alive. The divisor is at least 1, so a listing without keys
        // does not divide by zero.
        r.bytes_per_key.push_back(static_cast<double>(heap_now - before) /
                                  static_cast<double>(std::max<std::size_t>(r.keys, 1)));
    }
    return r;
}

// Starts at the third argument, as the second is the --figures switch itself. A run count of zero
// or one that is not a number becomes 1, so each ring has at least one measurement.
int figures(int argc, char** argv, const std::string& dir) {
    int runs = 7;
    std::vector<std::string> sources;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sources.emplace_back(argv[i]);
    }
    std::vector<RealRing> rings;
    for (const std::string& source : sources) {
        const RealRing r = measure_real(source, dir, runs);
        rings.push_back(r);
        const std::string keys = std::to_string(r.keys) + " keys";
        // The time limit is set only for rings of 10,000 keys or more; smaller ones are printed
        // without a target.
        bench::print_figure({"read and parse the three listings, " + keys,
                             "ms",
                             r.ms,
                             "",
                             {},
                             r.keys >= 10000 ? "<50" : "-"});
        bench::print_figure(
            {"key ring in memory per key, " + keys, "B", r.bytes_per_key, "", {}, "<=1536"});
        bench::print_figure({"peak heap while reading and parsing, " + keys,
                             "KB",
                             r.peak_kb,
                             "the three listings' size",
                             {r.listing_kb},
                             "-"});
    }
    // Compares the first folder given with the last, so the folders must be named from the
    // smallest ring to the largest. A single ring has nothing to be compared with.
    if (rings.size() >= 2) {
        // Turns each run's milliseconds into microseconds per key: 20 ms for 10,000 keys is 2 us.
        auto per_key = [](const RealRing& r) {
            std::vector<double> us;
            for (double ms : r.ms)
                us.push_back(1000.0 * ms / static_cast<double>(std::max<std::size_t>(r.keys, 1)));
            return us;
        };
        const RealRing& small = rings.front();
        const RealRing& large = rings.back();
        bench::print_figure({"parse time per key, " + std::to_string(large.keys) + " keys", "us",
                             per_key(large), "per key at " + std::to_string(small.keys) + " keys",
                             per_key(small), "ratio<=1.5"});
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool as_figures = argc > 1 && std::string(argv[1]) == "--figures";
    std::vector<int> sizes;
    for (int i = 1; i < argc && !as_figures; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 10000};

    platform::use_backend(std::make_unique<platform::HeadlessBackend>());
    std::string dir = (std::filesystem::temp_directory_path() / "velkor-bench-XXXXXX").string();
    // mkdtemp overwrites the X's in the string itself with the name it chose, which is why dir is
    // not const and is usable as the path from here on.
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    if (as_figures) {
        // The result is kept until the work folder has been removed.
        const int rc = figures(argc, argv, dir);
        std::filesystem::remove_all(dir);
        return rc;
    }

    std::printf(
        "key listing parser (median of 7 parses; peak = heap held at its highest "
        "during a parse)\n");
    std::printf("%8s %12s %10s %14s %10s %11s %13s %13s\n", "keys", "listings KB", "entries",
                "read+parse ms", "parse ms", "us per key", "peak heap KB", "kept heap KB");
    std::vector<Result> results;
    for (int keys : sizes) {
        const Result r = measure(keys, dir);
        results.push_back(r);
        std::printf("%8d %12.0f %10zu %14.2f %10.2f %11.2f %13.0f %13.0f\n", r.keys,
                    static_cast<double>(r.bytes) / 1024.0, r.entries, r.ms, r.parse_ms,
                    1000.0 * r.ms / r.keys, static_cast<double>(r.peak) / 1024.0,
                    static_cast<double>(r.kept) / 1024.0);
    }
    // Sets each size against the one before it, in the order of the command line; a single size
    // prints no comparison.
    for (std::size_t i = 1; i < results.size(); ++i) {
        const Result& a = results[i - 1];
        const Result& b = results[i];
        const double key_ratio = static_cast<double>(b.keys) / a.keys;
        const double time_ratio = b.ms / a.ms;
        // The time may grow up to one and a half times as fast as the key count: from 1,000 to
        // 10,000 keys the ratio is 10, so anything below x15 passes as linear.
        std::printf("%d -> %d keys (x%.0f): time x%.2f, peak heap x%.2f: %s\n", a.keys, b.keys,
                    key_ratio, time_ratio,
                    static_cast<double>(b.peak) / static_cast<double>(a.peak),
                    time_ratio < key_ratio * 1.5 ? "linear" : "NOT linear");
    }
    // The system's own high-water mark for the process, which includes generating the texts and
    // the allocation headers that the heap counters leave out.
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident set of the whole benchmark: %ld KB\n", usage.ru_maxrss);
    std::filesystem::remove_all(dir);
    return 0;
}
