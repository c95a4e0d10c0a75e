#pragma once
// Watches a folder and everything below it through inotify and reports, per
// delivery, the folders in which something changed. Events are gathered for
// `latency` after the first one and then delivered as one batch; folders
// that appear are watched from then on (and reported for a full look, since
// files may have landed in them before their watch existed); a dropped event
// queue or a moved or removed root asks for a rescan.
//
// One thread serves every watcher of the process; callbacks run on it, one
// at a time, so they must be short. Destroying a watcher stops it, and no
// callback of it runs once the destructor has returned (a watcher destroyed
// from inside its own callback only stops).

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace tolvan {

class RootWatcher {
public:
    struct Batch {
        std::set<std::string> dirs;       // relative, no trailing "/"; "" is the root itself
        std::set<std::string> recursive;  // relative folders to examine with all below them
        bool rescan = false;              // events were lost, or the root itself moved or went
    };
    using OnChange = std::function<void(const Batch&)>;

    // None when the folder cannot be watched (not a folder, no inotify).
    static std::unique_ptr<RootWatcher> create(const std::filesystem::path& root, std::chrono::milliseconds latency,
                                               OnChange onChange);

    ~RootWatcher();
    RootWatcher(const RootWatcher&) = delete;
    RootWatcher& operator=(const RootWatcher&) = delete;

    struct State;

private:
    explicit RootWatcher(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace tolvan
