#pragma once
// The real file system with hooks for tests: count reads per file, fail an
// operation on chosen files, and report a different size in a file's stamp
// (so size limits can be tested without writing huge files).

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "TolvanCore/io/FileSystem.h"

namespace tolvan::testing {

class FaultyFileSystem final : public FileSystem {
public:
    enum class Op { List, Read, Write, Move, Remove };

    // Every `op` on a path whose file name contains `fragment` throws, until cleared.
    void failOn(Op op, std::string fragment);
    void clearFailures();
    void reportSize(const std::filesystem::path& path, std::int64_t size);

    int reads(const std::filesystem::path& path) const;
    int totalReads() const;

    void createDirectories(const std::filesystem::path& dir) override;
    std::vector<std::filesystem::path> list(const std::filesystem::path& dir) override;
    std::optional<FileStamp> stamp(const std::filesystem::path& path) override;
    bool exists(const std::filesystem::path& path) override;
    std::optional<std::string> read(const std::filesystem::path& path, std::size_t maxBytes) override;
    void writeAtomically(const std::filesystem::path& path, std::string_view bytes) override;
    void move(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void remove(const std::filesystem::path& path) override;

private:
    void maybeFail(Op op, const std::filesystem::path& path) const;

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::set<std::pair<Op, std::string>> failures_;
    std::map<std::string, std::int64_t> sizes_;
    std::map<std::string, int> reads_;
};

}  // namespace tolvan::testing
