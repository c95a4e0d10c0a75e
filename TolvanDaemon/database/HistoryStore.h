#pragma once
// Remembers the statements the box ran, newest `cap` entries, in memory and in
// "history.jsonl" (one JSON entry per line) in the data folder. A run appends
// one line; the file is rewritten whole only when it has grown to twice the
// cap, when it held more than the cap at start, and after a delete or clear.
// A run that repeats the newest entry's statement on the same connection with
// the same parameters folds into that entry (its run count goes up).
//
// Thread rule: every public method runs whole under mutex_, file work
// included, so an append never interleaves with a rewrite. The file is the
// store's only state on disk and it is small; holding the lock across its
// writes keeps the rule simple.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanDaemon/base/LogSink.h"

namespace tolvan {

class HistoryStore {
public:
    static constexpr std::size_t kDefaultCap = 5000;
    // A larger file is not a history the box wrote: it is moved aside.
    static constexpr std::size_t kMaxFileBytes = 512u << 20;

    // Which connections a caller may see; an empty function allows all.
    using ConnectionFilter = std::function<bool(const std::string& connection)>;

    // Creates the folder (and its parents) and loads "history.jsonl". A file
    // with a line that does not decode, a file over kMaxFileBytes or a
    // folder in its place is moved aside to "history.jsonl.corrupt" (or
    // "-2", "-3", ...) with a log line naming it and how many lines were
    // skipped, and the store starts with the entries it could read, written
    // to a fresh file. A last line cut short (a crash during an append) is
    // cut off without setting the file aside, with a log line saying so. An
    // empty file is an empty history. A start-up rewrite that fails (a full
    // disk) is logged and the file stays as it is: the box still starts.
    // Throws std::system_error when the folder cannot be made, or the file
    // cannot be read or moved aside (it then stays).
    explicit HistoryStore(std::filesystem::path folder, std::size_t cap = kDefaultCap,
                          LogSink log = standardErrorSink());
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Never fails: a file that cannot be written leaves the entry in memory,
    // and an append the disk took only part of is cut back to the last whole
    // line, so no torn line is left for the next one to join.
    void record(HistoryEntry entry);

    // Newest first. `connection` keeps only that connection's entries;
    // `search` (trimmed, case-insensitive) keeps entries whose sql contains
    // it; `visible` keeps entries whose connection it allows (the agent
    // socket sees only connections open to agents). Stops once `limit`
    // entries are found, so a limit below 1 still gives the newest match.
    std::vector<HistoryEntry> list(const std::optional<std::string>& connection,
                                   const std::optional<std::string>& search, std::int64_t limit,
                                   const ConnectionFilter& visible = {}) const;

    // notFound "no history entry <ID>" for an unknown id. A rewrite that
    // fails is thrown (diskFull on a full disk) and keeps the entry, in
    // memory too, as the file still has it; so does a failed clear.
    void deleteEntry(const Uuid& id);

    // Every entry, or those of one connection; the rest keep their order.
    void clear(const std::optional<std::string>& connection);

    const std::filesystem::path& file() const { return file_; }

private:
    struct Loaded {
        std::deque<HistoryEntry> entries;
        std::size_t lines = 0;
        std::size_t skipped = 0;  // lines that did not decode
        bool damaged = false;
        bool endsMidLine = false;    // the last line has no line feed
        bool cutTail = false;        // that last line does not decode either
        std::size_t wholeBytes = 0;  // with cutTail: where that line starts
    };

    static Loaded decode(std::string_view bytes);
    void appendLineLocked(const HistoryEntry& entry);
    void appendFailedLocked(std::string_view step, int error);
    void rewriteLocked();
    void cutBackLocked();

    const std::filesystem::path file_;
    const std::size_t cap_;
    const LogSink log_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::deque<HistoryEntry> entries_;  // oldest first, each id once, at most cap_
    std::size_t lines_ = 0;             // lines the file is believed to hold
    bool endsMidLine_ = false;          // the next append starts a line first
    std::optional<std::size_t> cutAt_;  // a torn last line starts here: cut off before the next append
    // Why appends failed since the last that went through: (step, errno),
    // each told once.
    std::set<std::pair<std::string, int>> appendFailures_;
};

}  // namespace tolvan
