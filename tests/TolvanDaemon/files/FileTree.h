#pragma once
// Writing test trees for the file service's tests: a file with its folders.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace tolvan::testing {

inline void writeTreeFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace tolvan::testing
