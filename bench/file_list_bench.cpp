// Fills the file chooser's file list for a large directory (10000 files and
// 200 subdirectories) and prints how long one fill takes: reading the
// directory, matching the mask and sorting. The dialog reads the directory
// once for both of its lists.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen/file_chooser.hpp"

namespace fs = std::filesystem;

int main() {
    const fs::path dir = fs::temp_directory_path() / "velkor-file-list-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    constexpr int files = 10000;
    for (int i = 0; i < files; ++i) {
        const char* ext = i % 3 == 0 ? ".asc" : (i % 3 == 1 ? ".PGP" : ".txt");
        std::ofstream(dir / ("file" + std::to_string((i * 7919) % files) + ext));
    }
    for (int i = 0; i < 200; ++i)
        fs::create_directories(dir / ("dir" + std::to_string(i)));

    struct Run {
        const char* mask;
        int attribute;
    };
    for (const Run r : {Run{"*.*", 63}, Run{"*.pgp *.asc", 63}, Run{"*.pgp", 32}}) {
        constexpr int rounds = 20;
        std::size_t entries = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < rounds; ++round) {
            entries = screen::file_list_entries(dir.string(), r.mask, r.attribute).size();
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("%-12s attribute %2d: %5zu entries, %.2f ms per fill\n", r.mask, r.attribute,
                    entries, took.count() / rounds);
    }
    fs::remove_all(dir);
    return EXIT_SUCCESS;
}
