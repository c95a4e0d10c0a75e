#pragma once
// A short in-memory log of things done on this computer's data by someone
// other than its user: the newest 200 entries, each also written as one line
// to the box's log and handed to every observer. Entries are kept exactly as
// recorded; only the written line is made safe (one line, secrets redacted).
// Thread-safe: one mutex guards entries and observers together and is never
// held while writing the line or calling an observer.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TolvanDaemon/base/LogSink.h"

namespace tolvan {

// asOneLine of Redaction::redact(text); kept out of line so this header stays
// light.
std::string safeLogText(std::string_view text);

template <typename Entry>
class ActivityLog {
public:
    static constexpr std::size_t kMaxEntries = 200;
    using Observer = std::function<void(const Entry&)>;
    using Summary = std::function<std::string(const Entry&)>;

    ActivityLog(const ActivityLog&) = delete;
    ActivityLog& operator=(const ActivityLog&) = delete;

    // Keeps the entry (the oldest goes beyond 200), writes its line, then
    // calls the observers registered so far, in order, on this thread.
    void record(Entry entry) {
        std::vector<Observer> observers;
        {
            std::scoped_lock lock(mutex_);
            entries_.push_back(entry);
            if (entries_.size() > kMaxEntries) entries_.erase(entries_.begin(), entries_.end() - kMaxEntries);
            observers = observers_;
        }
        if (sink_) sink_(prefix_ + safeLogText(summary_(entry)));
        for (const Observer& observer : observers) observer(entry);
    }

    // The kept entries, newest first.
    std::vector<Entry> entries() const {
        std::scoped_lock lock(mutex_);
        return std::vector<Entry>(entries_.rbegin(), entries_.rend());
    }

    // There is no removal: an observer that must not keep its owner alive
    // holds it weakly.
    void observe(Observer observer) {
        std::scoped_lock lock(mutex_);
        observers_.push_back(std::move(observer));
    }

protected:
    ActivityLog(std::string prefix, Summary summary, LogSink sink)
        : prefix_(std::move(prefix)), summary_(std::move(summary)), sink_(std::move(sink)) {}
    ~ActivityLog() = default;

private:
    const std::string prefix_;
    const Summary summary_;
    const LogSink sink_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::vector<Entry> entries_;  // oldest first
    std::vector<Observer> observers_;
};

}  // namespace tolvan
