#pragma once
// Which search of a root is the newest one of its caller: taking a turn stops
// the earlier turn of the same root, so a search the caller has moved on from
// gives its processors to the next at once instead of reading on to its end.
// Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <utility>

namespace tolvan {

class SearchTurns {
public:
    class Turn {
    public:
        Turn(SearchTurns& turns, std::string root, std::uint64_t number, std::stop_token stop)
            : turns_(turns), root_(std::move(root)), number_(number), stop_(std::move(stop)) {}
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { turns_.end(root_, number_); }
        // Fires when a newer turn of the same root is taken.
        std::stop_token stopToken() const { return stop_; }

    private:
        SearchTurns& turns_;
        std::string root_;
        std::uint64_t number_;
        std::stop_token stop_;
    };

    Turn take(const std::string& root);

private:
    void end(const std::string& root, std::uint64_t number);

    struct Running {
        std::uint64_t number = 0;
        std::stop_source stop;
    };
    std::mutex mutex_;
    // guarded by mutex_
    std::uint64_t next_ = 0;
    std::map<std::string, Running> running_;
};

}  // namespace tolvan
