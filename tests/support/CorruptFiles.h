#pragma once
// The kinds of damage every state file of the box is tested against, and
// the checks that a damaged file was set aside whole and named in the log.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan::testing {

struct CorruptCase {
    const char* name;
    std::optional<std::string> bytes;  // none: a folder stands where the file should be
};

// Garbage, JSON cut short (the first half of `sound`, a file the store would
// write), an empty file, and a folder in the file's place.
std::vector<CorruptCase> corruptCases(std::string_view sound);

// Puts the damage where `file` should be; its folder must exist. A planted
// folder holds one file, so its move can be told from a fresh folder.
void plantCorrupt(const CorruptCase& damage, const std::filesystem::path& file);

// Whether `aside` holds exactly what was planted.
::testing::AssertionResult holdsPlanted(const CorruptCase& damage, const std::filesystem::path& aside);

// Log lines kept by a sink that any thread may call.
class LogLines {
public:
    std::function<void(std::string_view)> sink();
    std::vector<std::string> lines() const;
    // How many lines name `path` (its full text).
    std::size_t naming(const std::filesystem::path& path) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;  // guarded by mutex_
};

}  // namespace tolvan::testing
