#include "tests/support/CorruptFiles.h"

#include <fstream>
#include <sstream>

namespace tolvan::testing {
namespace {

// Planting and checking must use the same name, or an intact folder would count as changed.
constexpr const char* kFolderContent = "inside.txt";

// An unopenable file gives none and an empty one gives an empty string, so the empty-file case
// differs from a lost file.
std::optional<std::string> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// The cut is at half the size, rounded down: 11 bytes leave 5. A text of fewer than two bytes
// would leave nothing and repeat the empty-file case.
std::vector<CorruptCase> corruptCases(std::string_view sound) {
    return {
        {"garbage", std::string("\x01\x7f not json at all {[ \xff")},
        {"truncated JSON", std::string(sound.substr(0, sound.size() / 2))},
        {"empty file", std::string()},
        {"folder in its place", std::nullopt},
    };
}

void plantCorrupt(const CorruptCase& damage, const std::filesystem::path& file) {
    if (damage.bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << *damage.bytes;
    } else {
        std::filesystem::create_directory(file);
        std::ofstream(file / kFolderContent) << "kept";
    }
}

::testing::AssertionResult holdsPlanted(const CorruptCase& damage, const std::filesystem::path& aside) {
    if (!damage.bytes) {
        if (!std::filesystem::is_directory(aside)) return ::testing::AssertionFailure() << aside << " is no folder";
        // A missing inner file gives none, which also differs from "kept", so a fresh empty folder
        // fails here.
        if (bytesOf(aside / kFolderContent) != "kept")
            return ::testing::AssertionFailure() << aside << " lost what the folder held";
        return ::testing::AssertionSuccess();
    }
    if (!std::filesystem::is_regular_file(aside)) return ::testing::AssertionFailure() << aside << " is no file";
    if (bytesOf(aside) != damage.bytes)
        return ::testing::AssertionFailure() << aside << " holds other bytes than were planted";
    return ::testing::AssertionSuccess();
}

// The function keeps a pointer to this object, which must therefore outlive every copy of it. The
// line is copied because the view may not last beyond the call.
std::function<void(std::string_view)> LogLines::sink() {
    return [this](std::string_view line) {
        std::scoped_lock lock(mutex_);
        lines_.emplace_back(line);
    };
}

std::vector<std::string> LogLines::lines() const {
    std::scoped_lock lock(mutex_);
    return lines_;
}

// A line counts once however often it holds the path. The match is on plain text, so a line about
// "/a/b.old" also counts for "/a/b".
std::size_t LogLines::naming(const std::filesystem::path& path) const {
    std::scoped_lock lock(mutex_);
    std::size_t n = 0;
    for (const std::string& line : lines_)
        if (line.find(path.string()) != std::string::npos) ++n;
    return n;
}

void LogLines::clear() {
    std::scoped_lock lock(mutex_);
    lines_.clear();
}

}  // namespace tolvan::testing
