#pragma once
// Reads one captured git output from tests/<module>/fixtures/git (made by
// capture.sh there), byte for byte. Include from test .cpp files only.

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace tolvan::testing {

inline std::string gitFixture(std::string_view name) {
    const std::string path = std::string(TOLVAN_FIXTURES) + "/git/" + std::string(name);
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << "missing fixture " << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace tolvan::testing
