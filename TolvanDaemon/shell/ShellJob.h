#pragma once
// One run of a shell command: starts its process through Spawn, cuts its
// standard output and error into cleaned lines kept in a bounded ShellOutput,
// learns its exit through the process-exit watch, enforces its time limit and
// stops it on request (SIGTERM to its process group, SIGKILL after a grace
// time; under a RunKeeper, both reach every process the run started). A run
// inside a compose service prints its pid inside the container
// as a first, hidden marker line, and is then stopped inside the container
// too.
//
// Each job has one thread of its own that reads both pipes, keeps the time
// limit and the delayed signals, and drains the pipes after the exit; the
// exit watch's callback holds the job weakly. Status and output live under
// one lock, where polls read them. Thread-safe; always owned by a shared_ptr.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/shell/ShellOutput.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRun.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanDaemon/fs/FileHandle.h"
#include "TolvanDaemon/process/Child.h"
#include "TolvanDaemon/process/Spawn.h"
#include "TolvanDaemon/util/LongPoll.h"

namespace tolvan {

class Clock;

class ShellJob : public std::enable_shared_from_this<ShellJob> {
public:
    using Steady = std::chrono::steady_clock;

    // What a run inside a compose service adds to a plain one.
    struct Container {
        // The container pid from the first output line, or none when the
        // line is not the marker (it is then shown).
        std::function<std::optional<std::int64_t>(std::string_view line)> pidMarker;
        // Sends a signal ("TERM", "KILL") to that pid inside the container.
        // May take seconds: it runs on a thread of its own, holding nothing.
        std::function<void(std::int64_t containerPid, std::string_view signal)> signalInside;
    };

    struct Launch {
        std::string program;
        std::vector<std::string> arguments;
        std::optional<std::filesystem::path> folder;
        Spawn::Environment environment;
        std::optional<Container> container;
        std::chrono::milliseconds grace{3000};  // TERM to KILL when the time limit stops the run
        // None: the status's timeout in seconds.
        std::optional<std::chrono::milliseconds> timeLimit;
        // The RunKeeper program the run starts under, so a stop ends every
        // process the run started, also those that left its process group.
        std::optional<std::filesystem::path> keeper;
    };

    // A partial line becomes a line at this size, so a run that never prints
    // a line feed still shows its output in pieces.
    static constexpr std::size_t kMaxPartial = 65536;
    // After the exit, what the process left in its pipes is read this late,
    // then the run ends: a background process may hold the pipes for ever.
    static constexpr std::chrono::milliseconds kDrainDelay{500};

    ShellJob(ShellStatus status, const Clock& clock);
    // A job still running when it goes is killed with its process group.
    ~ShellJob();
    // Ends the job for its owner, as its destruction does: the thread is
    // joined, a run still running is killed with its process group, and the
    // job reads its clock no more, also while others (a poll, the exit
    // watch's callback) still hold it. A job ended before its launch starts
    // nothing. Waits for a settle in progress; any thread but the job's own.
    void end();
    ShellJob(const ShellJob&) = delete;
    ShellJob& operator=(const ShellJob&) = delete;

    // Starts the process; called once. A program that does not start leaves
    // the run failed with "<program> did not start: <why>".
    void launch(Launch launch);

    // Asks a running run to end as `as` (cancelled or timed out; the first
    // stop wins): SIGTERM now, SIGKILL after `grace`. Nothing once the
    // process has exited.
    void stop(ShellState as, std::chrono::milliseconds grace);

    ShellStatus status() const;
    ShellRun run() const;
    bool isRunning() const;
    std::optional<Timestamp> endedAt() const;
    // The same on the clock's steady side: how long a finished run is kept
    // counts there, so a stepped wall clock neither drops it nor keeps it a day.
    std::optional<Steady::time_point> endedSteady() const;
    // Waits until a line at or past `after` exists, the run ends, the
    // deadline passes or `stop` fires; then answers the lines from `after` on.
    ShellPoll poll(std::int64_t after, Steady::time_point deadline, std::stop_token stop = {}) const;
    // One look of that poll.
    PollLook<ShellPoll> look(std::int64_t after, Steady::time_point deadline, const std::stop_token& stop) const;
    // The process id, 0 before the process started.
    pid_t pid() const;

private:
    enum class TimerKind { TimeLimit, TermLocal, Kill };
    struct Timer {
        Steady::time_point at;
        TimerKind kind;
        bool wholeGroup = true;
        std::chrono::milliseconds grace{0};
        // A kill the keeper was asked for already: the keeper itself goes.
        bool keeperAsked = false;
    };
    struct Stream {
        FileHandle pipe;
        std::size_t room = 64 * 1024;  // the pipe's size, as the kernel set it
        std::string partial;           // the thread's own: the bytes of the unfinished line
        bool err = false;
        // The thread's own: what was read of the stream and not cut yet.
        std::unique_ptr<char[]> read;
        std::size_t held = 0;
        // When the oldest byte held was read, counted over both streams: the
        // two pipes are cut in the order they were read.
        std::uint64_t heldFrom = 0;
    };

    // A line cut from a read: a view into the read, into the stream's
    // partial line, or into its cleaned text; `bytes` is what the output
    // will count for it.
    struct CutLine {
        std::string_view text;
        std::int64_t bytes = 0;
    };
    // Lines of one read on their way into the output.
    struct Batch {
        std::vector<CutLine> lines;
        std::deque<std::string> texts;  // joined partial lines and cleaned texts the views point into
        std::vector<std::int64_t> sizes;
    };
    // Lines read but not yet in the output, while a command prints fast:
    // only the newest tail's worth is kept, as text; older ones are counted.
    struct Pending {
        struct Line {
            std::size_t at = 0;  // in text
            std::size_t size = 0;
            std::int64_t bytes = 0;
            bool err = false;
        };
        std::string text;
        std::vector<Line> lines;
        std::size_t first = 0;  // lines before it were pushed out
        std::int64_t liveBytes = 0;
        std::int64_t droppedLines = 0;
        std::int64_t droppedBytes = 0;
        // The newest lines of a fast printer's read, plain and short, not cut
        // yet: the next read mostly pushes them out again. Only while no cut
        // line is held, and within a tail.
        std::string raw;
        std::int64_t rawLines = 0;
        std::int64_t rawBytes = 0;
        bool rawErr = false;

        bool isEmpty() const { return first == lines.size() && droppedLines == 0 && rawLines == 0; }
        void add(std::string_view line, std::int64_t bytes, bool err);
        // Holds whole plain short lines uncut; every line held before is
        // pushed out already.
        void addRaw(std::string_view text, std::int64_t lines, std::int64_t bytes, bool err);
        // Cuts the uncut lines into held ones.
        void cutRaw();
        // Counts every line held as pushed out.
        void dropAll();
        // Pushes out the oldest lines while the tail would.
        void trim();
    };

    void readLoop();
    // Cuts `bytes` of one stream into lines; an empty `bytes` with `atEnd`
    // ends the stream. The lines are cleaned here, outside the lock, and the
    // ones the output would drop again within the batch are only counted.
    void feed(Stream& stream, std::string_view bytes, bool atEnd);
    // Cuts what the stream holds of its reads.
    void feedHeld(Stream& stream);
    // Whether either stream holds reads not cut yet, and cutting them all.
    bool holdsReads() const { return out_.held > 0 || err_.held > 0; }
    void feedAllHeld();
    // Of a long read of plain short lines behind a closed head, the lines its
    // own later lines push out of the tail are counted in one pass, never
    // cut; answers what is left to cut.
    std::string_view countPushedOut(Stream& stream, std::string_view bytes);
    // `plain`: the line is known to be plain text already.
    void cut(Batch& batch, std::string_view line, bool err, bool checkMarker, bool plain);
    // Moves the pending lines into the output; `ended` marks its stream done.
    void flush(const Stream* ended);
    void drain();
    void exited(ExitStatus exit);
    void fire(const Timer& timer);
    // SIGKILL to the run: through its keeper when it has one.
    void killRun(bool wholeGroup);
    void schedule(Timer timer);
    void wake();
    void settleLocked();

    const Clock& clock_;
    std::optional<Container> container_;  // set before the thread starts, then read only
    std::shared_ptr<Child> child_;        // set before the thread starts, then read only
    bool kept_ = false;                   // the child is a RunKeeper; set before the thread starts
    Stream out_;
    Stream err_;
    std::uint64_t reads_ = 0;          // the thread's own: reads of either pipe so far
    bool expectsPid_ = false;          // the thread's own
    bool headClosed_ = false;          // the thread's own: the output's head took its last line
    Batch batch_;                      // the thread's own, kept for its storage
    Pending pending_;                  // the thread's own
    std::vector<ShellLine> outgoing_;  // the thread's own, kept for its storage: lines on their way into the output
    Steady::time_point flushed_;       // the thread's own: when pending lines last went into the output
    int wakeFd_ = -1;
    std::thread thread_;
    // Held across the launch and the end, so an end never misses a thread
    // that is about to start; guards killed_.
    std::mutex lifeMutex_;
    bool killed_ = false;

    mutable std::mutex mutex_;
    ChangeNotice changed_;  // raised under mutex_ by each change a poll waits for
    // guarded by mutex_
    ShellStatus status_;
    ShellOutput output_;
    bool outDone_ = false;
    bool errDone_ = false;
    bool exited_ = false;
    bool launched_ = false;
    bool quit_ = false;
    std::optional<ShellState> stoppedAs_;
    std::optional<std::chrono::milliseconds> earlyStopGrace_;  // a stop that came before the process
    std::optional<Timestamp> endedAt_;
    std::optional<Steady::time_point> endedSteady_;  // on clock_'s steady side
    std::optional<Steady::time_point> drainAt_;
    std::optional<std::int64_t> containerPid_;
    std::vector<Timer> timers_;
    pid_t pid_ = 0;
    Steady::time_point started_ = Steady::now();
    mutable Steady::time_point lastAnswer_;  // of a poll with fresh lines of the running run
};

}  // namespace tolvan
