#include "files/names.hpp"

namespace pgp26 {

std::optional<std::string> original_file_name(std::string_view stored, std::string& refusal) {
    std::size_t slash = stored.rfind('/');
    std::string_view base = slash == std::string_view::npos ? stored : stored.substr(slash + 1);
    for (char c : base) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            refusal = "holds a control character";
            return std::nullopt;
        }
    }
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
