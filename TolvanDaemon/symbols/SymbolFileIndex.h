#pragma once
// What the symbol index asks of the box's file index: the path list of a
// root, its changes, and which roots are idle or open. The file service hands
// the symbol index its file index through this interface; tests pass a fake.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

// A change of a root's path list.
struct FileIndexDelta {
    std::string rootReal;
    std::int64_t generation = 0;       // grows with each new path list of the root
    std::vector<std::string> paths;    // the complete list after the change
    std::vector<std::string> touched;  // added or changed
    std::vector<std::string> removed;
    bool full = false;  // the root was walked again: take `paths` whole
};

struct FileIndexSnapshot {
    std::vector<std::string> paths;
    std::int64_t generation = 0;
};

class SymbolFileIndex {
public:
    using Listener = std::function<void(const std::string& key, const FileIndexDelta& delta)>;

    virtual ~SymbolFileIndex() = default;

    // Records the use; answers whether a file system watch of the root runs.
    virtual bool touch(const std::string& key, const std::string& rootReal, bool isRepo) = 0;
    // The root's current path list, walking it first when needed.
    virtual FileIndexSnapshot snapshot(const std::string& key, const std::string& rootReal, bool isRepo) = 0;
    // Unloads idle roots; answers the keys whose folder is gone.
    virtual std::vector<std::string> expire(std::optional<double> idleSeconds, Timestamp now) = 0;
    // Owner keys marked open within the last 90 s.
    virtual std::set<std::string> recentlyOpen(Timestamp now) = 0;
    // Called with every delta, in order; never removed.
    virtual void addListener(Listener listener) = 0;
    // Forgets and re-walks one root (an index rebuild).
    virtual void unload(const std::string& key) = 0;
    virtual void warm(const std::string& key, const std::string& rootReal, bool isRepo) = 0;
};

}  // namespace tolvan
