#include "TolvanDaemon/database/HistoryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/WriteAll.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanDaemon/base/CorruptFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/StateRollback.h"

namespace tolvan {
namespace {

constexpr mode_t kFileMode = 0600;

std::string encodeLine(const HistoryEntry& entry) {
    std::string line = encodeJson(entry);
    line.push_back('\n');
    return line;
}

// Adds one decoded line: each id is kept once, where its latest line puts it.
void addLoaded(std::deque<HistoryEntry>& entries, HistoryEntry entry) {
    if (!entries.empty() && entries.back().id == entry.id) {
        entries.back() = std::move(entry);
        return;
    }
    std::erase_if(entries, [&](const HistoryEntry& e) { return e.id == entry.id; });
    entries.push_back(std::move(entry));
}

// What the store went on with, and how many lines of the file it could not
// read: "went on with what could be read (entries: 2, lines skipped: 1)".
std::string keptEntries(std::size_t entries, std::size_t skipped) {
    std::string text = keptReadable("entries", entries);
    if (skipped > 0) text.insert(text.size() - 1, ", lines skipped: " + std::to_string(skipped));
    return text;
}

}  // namespace

HistoryStore::HistoryStore(std::filesystem::path folder, std::size_t cap, LogSink log)
    : file_(folder / "history.jsonl"), cap_(cap), log_(log ? std::move(log) : standardErrorSink()) {
    ensureDirectory(folder);
    // A damaged history must not keep the box from starting, and the lines
    // it could not read stay in the file set aside.
    const StateFile state(file_, "a query history", kMaxFileBytes, log_);
    StateFile::Loaded<Loaded> loaded = state.load<Loaded>(
        [](const std::string& bytes, bool& whole) {
            Loaded out = decode(bytes);
            whole = !out.damaged;
            return out;
        },
        [this](const Loaded& kept) { return keptEntries(std::min(kept.entries.size(), cap_), kept.skipped); });
    // A cut last line is cut off below: a later append would end it with a
    // line feed and turn it into a damaged line in mid-file. The file is not
    // set aside for it, but the line is gone, and that is said once.
    if (loaded.value.cutTail && !loaded.movedTo)
        log_(asOneLine("tolvand: " + file_.string() + " ends in a line cut short; dropped that line and " +
                       keptEntries(std::min(loaded.value.entries.size(), cap_), loaded.value.skipped)));
    std::scoped_lock lock(mutex_);
    entries_ = std::move(loaded.value.entries);
    while (entries_.size() > cap_) entries_.pop_front();
    lines_ = loaded.value.lines;
    if (!loaded.movedTo) {
        endsMidLine_ = loaded.value.endsMidLine && !loaded.value.cutTail;
        if (loaded.value.cutTail) {
            cutAt_ = loaded.value.wholeBytes;
            --lines_;
        }
    }
    if (loaded.movedTo || lines_ > cap_) {
        try {
            rewriteLocked();
        } catch (const std::exception& e) {
            // A full disk must not keep the box from starting: the entries
            // are in memory, and the next rewrite tries again.
            log_(asOneLine("tolvand: cannot rewrite " + file_.string() + ": " + e.what() +
                           "; went on with the file as it is"));
        }
    }
    // Cutting the torn line off needs no room on the disk, unlike a rewrite;
    // should it fail too, the next append cuts it first.
    if (cutAt_) cutBackLocked();
    // Older files may have been made with looser modes; statements hold data.
    struct stat st {};
    if (::lstat(file_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != kFileMode)
        ::chmod(file_.c_str(), kFileMode);
}

HistoryStore::Loaded HistoryStore::decode(std::string_view bytes) {
    Loaded loaded;
    loaded.endsMidLine = !bytes.empty() && bytes.back() != '\n';
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty()) continue;
        ++loaded.lines;
        try {
            addLoaded(loaded.entries, decodeJson<HistoryEntry>(line));
        } catch (const std::exception&) {
            ++loaded.skipped;
            // Every append writes one whole object line, so an unterminated
            // last line that starts one but does not decode is an append a
            // crash cut short: nothing was answered for it, and it is no
            // sign of damage.
            if (rest.empty() && loaded.endsMidLine && line.front() == '{') {
                loaded.cutTail = true;
                loaded.wholeBytes = static_cast<std::size_t>(line.data() - bytes.data());
            } else loaded.damaged = true;
        }
    }
    return loaded;
}

void HistoryStore::record(HistoryEntry entry) {
    std::scoped_lock lock(mutex_);
    if (!entries_.empty() && entries_.back().connection == entry.connection && entries_.back().sql == entry.sql &&
        entries_.back().params == entry.params) {
        // Only the newest entry is compared: a run in between, on any
        // connection, starts a new entry.
        entry.id = entries_.back().id;
        entry.runs = entries_.back().runs + 1;
        entries_.back() = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
        while (entries_.size() > cap_) entries_.pop_front();
    }
    if (entries_.empty()) return;
    appendLineLocked(entries_.back());
    if (lines_ >= 2 * cap_) {
        try {
            rewriteLocked();
        } catch (const std::exception&) {
            // The entry stays in memory; the next rewrite tries again.
        }
    }
}

void HistoryStore::appendLineLocked(const HistoryEntry& entry) {
    std::string line;
    try {
        line = encodeLine(entry);
    } catch (const std::exception&) {
        return;
    }
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd < 0) return appendFailedLocked("open", errno);
    // A torn line must not swallow the new one: it goes before the append.
    if (cutAt_ && ::ftruncate(fd, static_cast<off_t>(*cutAt_)) != 0) {
        appendFailedLocked("cut", errno);
        ::close(fd);
        return;
    }
    cutAt_.reset();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        appendFailedLocked("status", errno);
        ::close(fd);
        return;
    }
    // A last line without its line feed is ended first.
    if (endsMidLine_) line.insert(line.begin(), '\n');
    if (writeAll(fd, line)) {
        endsMidLine_ = false;
        ++lines_;
        appendFailures_.clear();
    } else {
        appendFailedLocked("write", errno);
        // The disk took part of the line: it goes again, now or at the next append.
        if (::ftruncate(fd, st.st_size) != 0) cutAt_ = static_cast<std::size_t>(st.st_size);
    }
    ::close(fd);
}

void HistoryStore::appendFailedLocked(std::string_view step, int error) {
    // The entry stays listed until the box stops and is lost then: said
    // once for each cause, not for every line, until an append goes through.
    if (!appendFailures_.emplace(std::string(step), error).second) return;
    log_(asOneLine("tolvand: cannot " + std::string(step) + " " + file_.string() + ": " + std::strerror(error) +
                   "; the queries run meanwhile stay in the history only until the box stops"));
}

void HistoryStore::cutBackLocked() {
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    if (::ftruncate(fd, static_cast<off_t>(*cutAt_)) == 0) cutAt_.reset();
    ::close(fd);
}

void HistoryStore::rewriteLocked() {
    std::string content;
    for (const HistoryEntry& entry : entries_) content += encodeLine(entry);
    writeFileAtomically(file_, content, kFileMode);
    lines_ = entries_.size();
    endsMidLine_ = false;
    cutAt_.reset();
}

std::vector<HistoryEntry> HistoryStore::list(const std::optional<std::string>& connection,
                                             const std::optional<std::string>& search, std::int64_t limit,
                                             const ConnectionFilter& visible) const {
    std::string needle;
    if (search) needle = lowercased(trimWhitespaceAndLineEnds(*search));
    std::vector<HistoryEntry> out;
    std::scoped_lock lock(mutex_);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (connection && it->connection != *connection) continue;
        if (visible && !visible(it->connection)) continue;
        if (!needle.empty() && lowercased(it->sql).find(needle) == std::string::npos) continue;
        out.push_back(*it);
        if (static_cast<std::int64_t>(out.size()) >= limit) break;
    }
    return out;
}

void HistoryStore::deleteEntry(const Uuid& id) {
    std::scoped_lock lock(mutex_);
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const HistoryEntry& e) { return e.id == id; });
    if (it == entries_.end()) throw DaemonError::notFound("no history entry " + id.text());
    StateRollback rollback(entries_);
    entries_.erase(it);
    rewriteLocked();
    rollback.keep();
}

void HistoryStore::clear(const std::optional<std::string>& connection) {
    std::scoped_lock lock(mutex_);
    StateRollback rollback(entries_);
    if (connection) std::erase_if(entries_, [&](const HistoryEntry& e) { return e.connection == *connection; });
    else entries_.clear();
    rewriteLocked();
    rollback.keep();
}

}  // namespace tolvan
