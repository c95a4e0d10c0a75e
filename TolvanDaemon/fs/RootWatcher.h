#pragma once
// Watches a folder and everything below it through inotify and reports, per
// delivery, the folders in which something changed. Events are gathered for
// `latency` after the first one and then delivered as one batch; folders
// that appear are watched from then on (and reported for a full look, since
// files may have landed in them before their watch existed); a dropped event
// queue or a moved or removed root asks for a rescan. A root that went is
// waited for: its old tree (wherever it was moved) reports nothing more, and
// when a folder stands at the root's path again it is watched and a rescan
// is asked for.
//
// The process has one inotify descriptor and one thread for every watcher:
// the kernel gives one watch per folder and descriptor, so watchers whose
// trees overlap share the watch and each event goes to every watcher that
// holds its folder. Callbacks run on that thread, one at a time, so they
// must be short. Destroying a watcher stops it, and no callback of it runs
// once the destructor has returned (a watcher destroyed from inside its own
// callback only stops).

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tolvan {

class RootWatcher {
public:
    struct Batch {
        std::set<std::string> dirs;       // relative, no trailing "/"; "" is the root itself
        std::set<std::string> recursive;  // relative folders to examine with all below them
        bool rescan = false;              // events were lost, or the root itself moved or went
        // The kernel's watch limit ran out for a folder that appeared (or a
        // root that went cannot be waited for): the tree is no longer
        // watched whole and the owner should stop trusting this watcher.
        bool limitReached = false;
        bool operator==(const Batch&) const = default;
    };
    using OnChange = std::function<void(const Batch&)>;
    // Whether to watch the folder at this relative path (never asked for the
    // root); a folder left out is not entered either. Called on the creating
    // thread and on the watch thread, so it must be thread-safe.
    using Watches = std::function<bool(const std::string& relative)>;

    struct Options {
        Watches watches;  // none: every folder
        // Set when creation failed because the kernel's watch limit ran out.
        bool* limitReached = nullptr;
        // False: creation watches the root alone, and the owner adds the
        // folders below with watchFolder, each before it reads the folder,
        // so that a walk of its own reads every folder once.
        bool tree = true;
    };

    // None when the folder cannot be watched (not a folder, no inotify, or
    // the watch limit ran out while watching its tree).
    static std::unique_ptr<RootWatcher> create(const std::filesystem::path& root, std::chrono::milliseconds latency,
                                               OnChange onChange, Options options);
    static std::unique_ptr<RootWatcher> create(const std::filesystem::path& root, std::chrono::milliseconds latency,
                                               OnChange onChange) {
        return create(root, latency, std::move(onChange), Options{});
    }

    ~RootWatcher();
    RootWatcher(const RootWatcher&) = delete;
    RootWatcher& operator=(const RootWatcher&) = delete;

    // Folders this watcher holds a watch for.
    std::size_t watchedFolders() const;

    // Watches one folder below the root (not the folders in it); any thread.
    // False when the kernel's watch limit ran out: the tree is then not
    // watched whole, and the owner should not keep the watcher.
    bool watchFolder(const std::string& relative);

    // Lets go of the folders that the `watches` test now leaves out, with
    // everything below them: for an owner whose test has since learnt more
    // (the folders git ignores, say). Folders that appear later are asked
    // the test as it then stands.
    void refilter();
    // The same, asking only the folders at or below `folders`: for an owner
    // that knows where its test changed (a few folders among thousands).
    void refilter(const std::vector<std::string>& folders);

    struct State;

private:
    explicit RootWatcher(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace tolvan
