#pragma once
// The box's file index as the symbol index asks it: path lists, deltas, idle
// and open roots. A thin adapter; thread-safe as the file index is.

#include <memory>

#include "TolvanDaemon/symbols/SymbolFileIndex.h"

namespace tolvan {

class FileIndex;

class FileIndexSymbolSource final : public SymbolFileIndex {
public:
    explicit FileIndexSymbolSource(std::shared_ptr<FileIndex> index) : index_(std::move(index)) {}

    bool touch(const std::string& key, const std::string& rootReal, bool isRepo) override;
    FileIndexSnapshot snapshot(const std::string& key, const std::string& rootReal, bool isRepo) override;
    std::vector<std::string> expire(std::optional<double> idleSeconds, Timestamp now) override;
    std::set<std::string> recentlyOpen(Timestamp now) override;
    void addListener(Listener listener) override;
    void unload(const std::string& key) override;
    void warm(const std::string& key, const std::string& rootReal, bool isRepo) override;

private:
    std::shared_ptr<FileIndex> index_;
};

}  // namespace tolvan
