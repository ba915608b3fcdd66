/*
 * Works on names as text, except that find_input_file also asks the file system. The extension
 * helpers rest on has_pgp_extension, which looks at the base name alone, so a dot in a directory
 * name has no effect.
 */
#include "files/names.hpp"

#include <cctype>

#include "bridge/regular_file.hpp"
#include "cli/session.hpp"

namespace pgp26 {

std::string_view base_name(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool has_pgp_extension(std::string_view name) {
    std::string_view base = base_name(name);
    if (base.size() <= 4) return false;
    std::string ext(base.substr(base.size() - 4));
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".pgp" || ext == ".asc" || ext == ".sig";
}

std::string drop_pgp_extension(std::string_view path) {
    // Cutting four characters is enough because each extension that counts is four long, its dot
    // included.
    if (has_pgp_extension(path)) return std::string(path.substr(0, path.size() - 4));
    return std::string(path);
}

std::string replace_extension(std::string_view path, std::string_view extension) {
    return drop_pgp_extension(path) + std::string(extension);
}

std::string default_extension(std::string_view path, std::string_view extension) {
    std::string out(path);
    if (!has_pgp_extension(out)) out += extension;
    return out;
}

std::optional<std::string> find_input_file(const std::string& given) {
    if (readable_file(given)) return given;
    // A file that exists but cannot be read ends the search here, so "letter" does not silently
    // become "letter.asc".
    if (has_pgp_extension(given) || file_exists(given)) return std::nullopt;
    // The order decides when several exist: "letter.asc" is taken before "letter.pgp".
    for (const char* extension : {".asc", ".pgp", ".sig"}) {
        std::string candidate = given + extension;
        if (readable_file(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> original_file_name(std::string_view stored, std::string& refusal) {
    std::string_view base = base_name(stored);
    for (char c : base) {
        unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 names are kept.
        if (u < 0x20 || u == 0x7F) {
            refusal = "holds a control character";
            return std::nullopt;
        }
    }
    // A stored name that ends in '/', such as "dir/", has an empty base name and is refused here.
    if (base.empty()) {
        refusal = "is empty";
        return std::nullopt;
    }
    if (base == "." || base == "..") {
        refusal = "'" + std::string(base) + "' names a directory";
        return std::nullopt;
    }
    return std::string(base);
}

}  // namespace pgp26
