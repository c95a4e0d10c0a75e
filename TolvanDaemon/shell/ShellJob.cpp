#include "TolvanDaemon/shell/ShellJob.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/shell/ShellText.h"
#include "TolvanDaemon/base/DetachedThread.h"
#include "TolvanDaemon/process/ProcessExitWatch.h"
#include "TolvanDaemon/process/RunKeeper.h"

namespace tolvan {
namespace {

// What a stream's reads hold at most before their lines are cut: a command
// that prints fast then costs one cut per batch instead of per pipe buffer,
// and the batch bounds what is in flight besides the kept output.
constexpr std::size_t kReadBatch = 1024 * 1024;
// While a command prints fast, a wake's reads are cut only once the stream
// holds this much: a cut of more than a tail counts the lines the tail
// would drop again instead of building them, and wakes that read less
// would build every line.
constexpr std::size_t kCutAtLeast = 2 * static_cast<std::size_t>(ShellOutput::kTailLimit);
constexpr std::size_t kBatchesPerWake = 2;
// What one read call takes of a pipe while a batch fills. A read holds the
// pipe's lock for all it copies and frees, and a command writing meanwhile
// spins on that lock on its own processor time: a whole batch in one call
// stalls the command for the whole copy. At 64 KiB a call, `fold` at the end
// of a pipeline printing 500 MB/s still spent a twenty-fifth of its
// processor time spinning there, and 2 to 3 % more processor time in all
// than at 8 KiB a call, where the reads' own cost barely shows.
constexpr std::size_t kReadChunk = 8 * 1024;
// A command that writes this much within the longest pause prints fast.
constexpr std::size_t kStreamingRead = 65536;
// While a command prints fast, the thread lets its pipes fill between
// batches instead of waking for every write the command makes: each wake
// costs both sides a switch, and in a virtual machine those switches cost
// more than cutting the lines. A line printed after a pause is still read
// at once. The pause is at most this long, and halves while a wake after it
// takes a long read: one wake's reading and cutting holds a processor for
// as long as it takes, and a pipeline's earlier stages then wait for it
// while its slowest stage runs dry. At a quarter of a mebibyte a wake (the
// pause settled at 500 us for a command printing 500 MB/s) `fold` at the
// end of `tr | fold` slept three times as often for input as at an eighth,
// and the command took a tenth longer. The pause doubles again while a wake
// finds less than a streaming read.
constexpr std::chrono::microseconds kLongestPause{2000};
constexpr std::chrono::microseconds kShortestPause{125};
constexpr std::size_t kLongRead = 128 * 1024;
// Room for what a fast command prints during that pause.
constexpr int kPipeSize = 1024 * 1024;
// While a command prints fast, its lines go into the output this often.
constexpr std::chrono::milliseconds kFlushEvery{10};
// Answers with fresh lines of a running run go out at most this often.
constexpr std::chrono::milliseconds kAnswerInterval{20};
// A follower the tail has left behind gets the whole tail again, which it
// cannot show faster than a person reads it; encoding and decoding it every
// interval cost the command a tenth of two processors.
constexpr std::chrono::milliseconds kBehindAnswerInterval{100};
// A stop inside a container signals the local docker process this soon
// after the container's command, and at most this late.
constexpr std::chrono::milliseconds kLocalTermAtMost{1000};
// A keeper asked to kill has sent every SIGKILL at once and only collects
// then; only one that has not ended this much later is killed itself, which
// would leave what it had not collected yet to init.
constexpr std::chrono::milliseconds kKeeperLastChance{5000};

int millisUntil(ShellJob::Steady::time_point when, ShellJob::Steady::time_point now) {
    if (when <= now) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::min<long long>(ms, 60'000));
}

// Where the line from `at` of whole lines ends: at its line feed.
std::size_t lineEnd(std::string_view lines, std::size_t at) {
    const void* feed = std::memchr(lines.data() + at, '\n', lines.size() - at);
    return static_cast<std::size_t>(static_cast<const char*>(feed) - lines.data());
}

void setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// The container's own signal runs on a thread of its own: docker may take
// seconds to answer and the job must not wait for it.
void signalInsideDetached(const ShellJob::Container& container, std::int64_t pid, std::string_view signal) {
    if (!container.signalInside) return;
    const auto send = [send = container.signalInside, pid, signal = std::string(signal)] {
        try {
            send(pid, signal);
        } catch (...) {}
    };
    // Without a thread of its own the signal still goes, late rather than never.
    if (!startDetached("a container's signal", send)) send();
}

}  // namespace

ShellJob::ShellJob(ShellStatus status, const Clock& clock) : clock_(clock), status_(std::move(status)) {
    out_.err = false;
    err_.err = true;
}

ShellJob::~ShellJob() {
    end();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void ShellJob::end() {
    std::scoped_lock life(lifeMutex_);
    bool running = false;
    {
        std::scoped_lock lock(mutex_);
        quit_ = true;
        running = status_.state == ShellState::Running;
        // A poll waiting on the run looks again now, and finds it ended,
        // instead of waiting out its time on a run that will never change.
        if (running) changed_.notify();
    }
    wake();
    if (thread_.joinable()) thread_.join();
    // Nobody can follow or stop the run any more: it must not outlive its job.
    if (running && child_ && !killed_) killRun(true);
    killed_ = true;
}

void ShellJob::launch(Launch launch) {
    std::scoped_lock life(lifeMutex_);
    {
        std::scoped_lock lock(mutex_);
        if (quit_) {
            // Its owner ended it already: nobody would follow or stop it.
            status_.state = ShellState::Cancelled;
            changed_.notify();
            return;
        }
    }
    if (launch.container) {
        container_ = std::move(launch.container);
        expectsPid_ = static_cast<bool>(container_->pidMarker);
    }
    Spawn::Options options;
    options.folder = std::move(launch.folder);
    options.environment = std::move(launch.environment);
    options.pipeInput = false;
    options.pipeOutput = true;
    options.pipeErrors = true;
    options.newProcessGroup = true;
    options.keeper = std::move(launch.keeper);
    Spawn::Result spawned;
    try {
        wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0) throw Spawn::Failure(launch.program, errno);
        spawned = Spawn::run(launch.program, launch.arguments, options);
    } catch (const Spawn::Failure& failure) {
        std::scoped_lock lock(mutex_);
        launched_ = true;
        status_.state = ShellState::Failed;
        status_.message = launch.program + " did not start: " + failure.what();
        status_.durationMs = 0;
        endedAt_ = clock_.now();
        endedSteady_ = clock_.steadyNow();
        changed_.notify();
        return;
    }
    child_ = spawned.child;
    kept_ = spawned.kept;
    out_.pipe = std::move(spawned.output);
    err_.pipe = std::move(spawned.errors);
    for (Stream* stream : {&out_, &err_}) {
        setNonBlocking(stream->pipe.fd());
        // A smaller pipe only costs more wakes.
        const int room = ::fcntl(stream->pipe.fd(), F_SETPIPE_SZ, kPipeSize);
        const int kept = room > 0 ? room : ::fcntl(stream->pipe.fd(), F_GETPIPE_SZ);
        if (kept > 0) stream->room = static_cast<std::size_t>(kept);
    }

    std::optional<std::chrono::milliseconds> earlyStop;
    {
        std::scoped_lock lock(mutex_);
        launched_ = true;
        pid_ = child_->pid();
        started_ = Steady::now();
        const auto limit = launch.timeLimit.value_or(std::chrono::seconds(status_.timeout));
        timers_.push_back({started_ + limit, TimerKind::TimeLimit, true, launch.grace});
        earlyStop = earlyStopGrace_;
    }
    try {
        thread_ = std::thread([this] { readLoop(); });
    } catch (const std::system_error& error) {
        // Nothing would read its output: the command ends now, and the run
        // says why, rather than wait for ever on a full pipe.
        child_->signal(SIGKILL, true);
        child_->reap(true);
        std::string words = error.code().message();
        if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
        std::scoped_lock lock(mutex_);
        status_.state = ShellState::Failed;
        status_.message = "the box could not follow the command: " + words;
        status_.durationMs = 0;
        endedAt_ = clock_.now();
        endedSteady_ = clock_.steadyNow();
        changed_.notify();
        return;
    }

    std::weak_ptr<ShellJob> weak = weak_from_this();
    try {
        watchProcessExit(child_, [weak](ExitStatus exit) {
            if (const auto job = weak.lock()) job->exited(exit);
        });
    } catch (...) {
        // Nothing could learn of its exit: end it here rather than leave it.
        child_->signal(SIGKILL, true);
        if (const std::optional<ExitStatus> exit = child_->reap(true)) exited(*exit);
    }
    if (earlyStop) {
        ShellState as = ShellState::Cancelled;
        {
            std::scoped_lock lock(mutex_);
            as = stoppedAs_.value_or(ShellState::Cancelled);
            stoppedAs_.reset();
        }
        stop(as, *earlyStop);
    }
}

void ShellJob::stop(ShellState as, std::chrono::milliseconds grace) {
    std::optional<std::int64_t> containerPid;
    {
        std::scoped_lock lock(mutex_);
        if (status_.state != ShellState::Running || exited_) return;
        if (!stoppedAs_) stoppedAs_ = as;
        if (pid_ <= 0) {
            // Asked between the job's creation and its process's start.
            if (!launched_) earlyStopGrace_ = grace;
            return;
        }
        containerPid = containerPid_;
    }
    const bool ledGroup = child_->leadsGroup();
    const Steady::time_point now = Steady::now();
    if (container_ && containerPid) {
        signalInsideDetached(*container_, *containerPid, "TERM");
        schedule({now + std::min(grace / 2, kLocalTermAtMost), TimerKind::TermLocal, ledGroup, grace});
        schedule({now + grace, TimerKind::Kill, ledGroup, grace});
        return;
    }
    child_->signal(SIGTERM, ledGroup);
    schedule({now + grace, TimerKind::Kill, ledGroup, grace});
}

void ShellJob::schedule(Timer timer) {
    {
        std::scoped_lock lock(mutex_);
        timers_.push_back(timer);
    }
    wake();
}

void ShellJob::wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void ShellJob::fire(const Timer& timer) {
    switch (timer.kind) {
        case TimerKind::TimeLimit: stop(ShellState::TimedOut, timer.grace); return;
        case TimerKind::TermLocal:
            if (isRunning()) child_->signal(SIGTERM, timer.wholeGroup);
            return;
        case TimerKind::Kill: {
            std::optional<std::int64_t> containerPid;
            {
                std::scoped_lock lock(mutex_);
                if (status_.state != ShellState::Running) return;
                containerPid = containerPid_;
            }
            if (container_ && containerPid) signalInsideDetached(*container_, *containerPid, "KILL");
            if (kept_ && !timer.keeperAsked) {
                killRun(timer.wholeGroup);
                // A keeper that does not end after all goes itself.
                Timer last = timer;
                last.at = Steady::now() + std::max(timer.grace, kKeeperLastChance);
                last.keeperAsked = true;
                schedule(last);
                return;
            }
            // Members of the group may outlive its leader, but once the leader
            // is collected its id may be another group's: Child refuses then.
            child_->signal(SIGKILL, timer.wholeGroup);
            return;
        }
    }
}

void ShellJob::killRun(bool wholeGroup) {
    // SIGKILL would end the keeper before it could end the processes that
    // left the run's group; asked, it kills every one of them, then itself.
    if (kept_) child_->signal(RunKeeper::kKillSignal, false);
    else child_->signal(SIGKILL, wholeGroup);
}

void ShellJob::exited(ExitStatus exit) {
    {
        std::scoped_lock lock(mutex_);
        if (exited_) return;
        exited_ = true;
        if (exit.signalled) status_.signal = exit.code;
        else status_.exitCode = exit.code;
        status_.durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - started_).count();
        drainAt_ = Steady::now() + kDrainDelay;
        settleLocked();
    }
    wake();
}

void ShellJob::settleLocked() {
    // An ended job's clock may be gone with its owner.
    if (quit_ || !exited_ || !outDone_ || !errDone_ || status_.state != ShellState::Running) return;
    status_.state = stoppedAs_.value_or(ShellState::Exited);
    endedAt_ = clock_.now();
    endedSteady_ = clock_.steadyNow();
    changed_.notify();
}

void ShellJob::readLoop() {
    bool streaming = false;
    std::chrono::microseconds pause = kLongestPause;
    // Until it streams, a command is read a write at a time; what it wrote
    // within the longest pause tells whether it prints fast.
    Steady::time_point burstFrom{};
    std::size_t burst = 0;
    for (;;) {
        const Steady::time_point now = Steady::now();
        std::vector<Timer> due;
        bool drainDue = false;
        std::optional<Steady::time_point> next;
        bool readOut = false;
        bool readErr = false;
        {
            std::scoped_lock lock(mutex_);
            if (quit_ || status_.state != ShellState::Running) break;
            auto it = std::partition(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.at > now; });
            due.assign(it, timers_.end());
            timers_.erase(it, timers_.end());
            for (const Timer& t : timers_)
                if (!next || t.at < *next) next = t.at;
            if (drainAt_) {
                if (*drainAt_ <= now) {
                    drainDue = true;
                    drainAt_.reset();
                } else if (!next || *drainAt_ < *next) {
                    next = drainAt_;
                }
            }
            readOut = !outDone_;
            readErr = !errDone_;
        }
        if (!due.empty() || drainDue) {
            for (const Timer& t : due) fire(t);
            if (drainDue) drain();
            continue;
        }
        const bool wasStreaming = streaming;
        if (streaming) {
            // Only the wake descriptor: a stop or a timer still ends the pause.
            pollfd wake{wakeFd_, POLLIN, 0};
            std::chrono::microseconds wait = pause;
            if (next)
                wait = std::clamp(std::chrono::ceil<std::chrono::microseconds>(*next - Steady::now()),
                                  std::chrono::microseconds{0}, pause);
            const auto seconds = std::chrono::floor<std::chrono::seconds>(wait);
            const timespec span{static_cast<time_t>(seconds.count()),
                                static_cast<long>(std::chrono::nanoseconds(wait - seconds).count())};
            ::ppoll(&wake, 1, &span, nullptr);
            streaming = false;
        }
        // Lines read while the command prints fast go into the output now
        // and then, with the reads held for a longer cut; before the thread
        // may wait for long, they go at once.
        if (!pending_.isEmpty() || holdsReads()) {
            const Steady::time_point due = flushed_ + kFlushEvery;
            if (!wasStreaming || Steady::now() >= due) {
                feedAllHeld();
                if (!pending_.isEmpty()) flush(nullptr);
            } else if (!next || due < *next) {
                next = due;
            }
        }

        std::array<pollfd, 3> fds{};
        nfds_t count = 0;
        fds[count++] = {wakeFd_, POLLIN, 0};
        const nfds_t outAt = readOut ? count : 0;
        if (readOut) fds[count++] = {out_.pipe.fd(), POLLIN, 0};
        const nfds_t errAt = readErr ? count : 0;
        if (readErr) fds[count++] = {err_.pipe.fd(), POLLIN, 0};
        // After a pause the pipes are only looked at: a command that went
        // quiet ends the streaming, and what is held is cut at once rather
        // than wait for its next line.
        const bool holds = holdsReads();
        const int timeout = wasStreaming || holds ? 0 : next ? millisUntil(*next, Steady::now()) : -1;
        if (::poll(fds.data(), count, timeout) <= 0) {
            feedAllHeld();
            continue;
        }

        if (fds[0].revents != 0) {
            std::uint64_t n = 0;
            [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &n, sizeof n);
        }
        bool longRead = false;
        bool shortRead = true;
        std::size_t wakeTaken = 0;
        for (const auto& [at, stream] : {std::pair{outAt, &out_}, std::pair{errAt, &err_}}) {
            if (at == 0 || fds[at].revents == 0) continue;
            // The pipe is emptied in batches, each cut before the next is
            // read, up to a few batches per wake.
            // Not a string: a string would be cleared byte by byte before each read.
            if (!stream->read) stream->read.reset(new char[kReadBatch]);
            std::size_t taken = 0;
            bool empty = false;
            bool atEnd = false;
            while (!empty && !atEnd && taken < kBatchesPerWake * kReadBatch) {
                while (stream->held < kReadBatch) {
                    const ssize_t n = ::read(stream->pipe.fd(), stream->read.get() + stream->held,
                                             std::min(kReadChunk, kReadBatch - stream->held));
                    if (n > 0) {
                        if (stream->held == 0) stream->heldFrom = ++reads_;
                        stream->held += static_cast<std::size_t>(n);
                        taken += static_cast<std::size_t>(n);
                        continue;
                    }
                    if (n < 0 && errno == EINTR) continue;
                    atEnd = n == 0 || errno != EAGAIN;
                    empty = true;
                    break;
                }
                if (!empty) feedHeld(*stream);
            }
            wakeTaken += taken;
            if (atEnd || stream->held >= kCutAtLeast) feedHeld(*stream);
            if (atEnd) feed(*stream, {}, true);
            // A pipe kept small fills before the read is long: half of it is.
            longRead = longRead || taken >= std::min(kLongRead, stream->room / 2);
            shortRead = shortRead && taken < std::min(kStreamingRead, stream->room / 4);
        }
        // A command keeps streaming while every pause finds lines. Leaving
        // at a wake that only read little cost more than the pauses saved on
        // a busy machine, where a pause often ends while the command waits
        // for a processor: the command was then read a write at a time, and
        // the reads held were cut a few lines at a time, until it filled a
        // streaming read again.
        if (wasStreaming) {
            streaming = wakeTaken > 0;
        } else {
            const Steady::time_point read = Steady::now();
            if (read - burstFrom > kLongestPause) {
                burstFrom = read;
                burst = 0;
            }
            burst += wakeTaken;
            streaming = burst >= kStreamingRead;
        }
        // A command printing slowly, or done: its lines go out now.
        if (!streaming) feedAllHeld();
        // Only a wake after a pause tells how much the pause let a pipe take.
        if (wasStreaming && longRead) pause = std::max(pause / 2, kShortestPause);
        else if (wasStreaming && shortRead) pause = std::min(pause * 2, kLongestPause);
    }
    out_.pipe.close();
    err_.pipe.close();
}

void ShellJob::cut(Batch& batch, std::string_view line, bool err, bool checkMarker, bool plain) {
    if (checkMarker && !err && expectsPid_) {
        expectsPid_ = false;
        if (const std::optional<std::int64_t> pid = container_->pidMarker(line)) {
            std::scoped_lock lock(mutex_);
            containerPid_ = pid;
            return;
        }
    }
    if (!plain && !ShellText::isPlain(line)) {
        batch.texts.push_back(ShellText::clean(line));
        line = batch.texts.back();
    }
    const std::int64_t bytes = line.size() <= ShellOutput::kLineLimit ? static_cast<std::int64_t>(line.size()) + 1
                                                                      : ShellOutput::clipLine(line, err).bytes();
    batch.lines.push_back({line, bytes});
}

std::string_view ShellJob::countPushedOut(Stream& stream, std::string_view bytes) {
    if (!headClosed_ || expectsPid_ || bytes.size() <= static_cast<std::size_t>(ShellOutput::kTailLimit)) return bytes;
    const void* lastFeed = ::memrchr(bytes.data(), '\n', bytes.size());
    if (lastFeed == nullptr || !ShellText::isPlainLines(stream.partial)) return bytes;
    const std::string_view whole = bytes.substr(0, static_cast<const char*>(lastFeed) - bytes.data() + 1);
    const std::optional<std::size_t> lines =
        ShellText::countShortPlainLines(whole, stream.partial.size(), ShellOutput::kLineLimit);
    if (!lines) return bytes;
    // Plain short lines weigh their length and line feed: the tail's lines
    // are found walking back from the newest, the first line aside, which
    // joins the partial one.
    std::size_t start = whole.size();
    std::size_t keptLines = 0;
    std::int64_t kept = 0;
    for (;;) {
        const void* before = ::memrchr(whole.data(), '\n', start - 1);
        if (before == nullptr) return bytes;
        const std::size_t begin = static_cast<std::size_t>(static_cast<const char*>(before) - whole.data()) + 1;
        const auto size = static_cast<std::int64_t>(start - begin);
        if (keptLines > 0 && kept + size > ShellOutput::kTailLimit) break;
        kept += size;
        ++keptLines;
        start = begin;
    }
    // The line before the kept ones no longer fits beside them: it goes,
    // with every line before it and every line held.
    pending_.dropAll();
    pending_.droppedLines += static_cast<std::int64_t>(*lines - keptLines);
    pending_.droppedBytes += static_cast<std::int64_t>(stream.partial.size() + start);
    stream.partial.clear();
    pending_.addRaw(whole.substr(start), static_cast<std::int64_t>(keptLines), kept, stream.err);
    return bytes.substr(whole.size());
}

void ShellJob::feed(Stream& stream, std::string_view bytes, bool atEnd) {
    Batch& batch = batch_;
    batch.lines.clear();
    batch.texts.clear();
    if (!atEnd) bytes = countPushedOut(stream, bytes);
    std::string& partial = stream.partial;
    // A line begun in an earlier read moves into the batch whole.
    const auto cutPartial = [&](bool checkMarker) {
        batch.texts.push_back(std::move(partial));
        partial.clear();
        cut(batch, batch.texts.back(), stream.err, checkMarker, false);
    };
    const bool plainRead = ShellText::isPlainLines(bytes);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t room = kMaxPartial - partial.size();
        const std::size_t span = std::min(room, bytes.size() - pos);
        const void* found = std::memchr(bytes.data() + pos, '\n', span);
        if (found != nullptr) {
            const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
            if (partial.empty()) {
                cut(batch, bytes.substr(pos, end - pos), stream.err, true, plainRead);
            } else {
                partial.append(bytes.substr(pos, end - pos));
                cutPartial(true);
            }
            pos = end + 1;
        } else if (span == room) {
            partial.append(bytes.substr(pos, span));
            cutPartial(false);
            pos += span;
        } else {
            partial.append(bytes.substr(pos));
            pos = bytes.size();
        }
    }
    if (atEnd && !partial.empty()) cutPartial(false);

    // A command that prints fast fills the tail many times over between two
    // looks of a follower: lines that later lines push out of the tail are
    // counted, never built. The head keeps the first lines, so until it is
    // closed every line goes into the output at once.
    std::size_t first = 0;
    if (headClosed_ && batch.lines.size() > 1) {
        batch.sizes.clear();
        for (const CutLine& line : batch.lines) batch.sizes.push_back(line.bytes);
        first = ShellOutput::firstKept(batch.sizes);
        if (first > 0) {
            pending_.dropAll();
            pending_.droppedLines += static_cast<std::int64_t>(first);
            for (std::size_t i = 0; i < first; ++i) pending_.droppedBytes += batch.sizes[i];
        }
    }
    for (std::size_t i = first; i < batch.lines.size(); ++i)
        pending_.add(batch.lines[i].text, batch.lines[i].bytes, stream.err);
    if (headClosed_) pending_.trim();
    if (atEnd || !headClosed_) flush(atEnd ? &stream : nullptr);
}

void ShellJob::feedHeld(Stream& stream) {
    if (stream.held == 0) return;
    // What the other pipe gave before these bytes goes first: a command that
    // printed a line and then wrote to its error stream and ended would show
    // the error first, its output being held while the error stream's end
    // cut at once.
    Stream& other = &stream == &out_ ? err_ : out_;
    if (other.held > 0 && other.heldFrom < stream.heldFrom) feedHeld(other);
    std::string_view held(stream.read.get(), std::exchange(stream.held, 0));
    // Until the output first pushes a line out, every line of a read is
    // built and goes into it whole. A long read is fed an output's worth at
    // a time instead, so that once lines are pushed out the rest is cut as
    // behind a closed head: a whole batch of lines built at once held
    // megabytes for a moment, and did so in a run's first wakes.
    constexpr std::size_t kOpenPiece = ShellOutput::kHeadLimit + ShellOutput::kTailLimit;
    while (!headClosed_ && held.size() > kOpenPiece) {
        const void* feedAt = std::memchr(held.data() + kOpenPiece, '\n', held.size() - kOpenPiece);
        if (feedAt == nullptr) break;
        const auto piece = static_cast<std::size_t>(static_cast<const char*>(feedAt) - held.data()) + 1;
        feed(stream, held.substr(0, piece), false);
        held.remove_prefix(piece);
    }
    feed(stream, held, false);
}

void ShellJob::feedAllHeld() {
    for (Stream* stream : {&out_, &err_}) feedHeld(*stream);
}

void ShellJob::Pending::add(std::string_view line, std::int64_t size, bool err) {
    if (rawLines > 0) cutRaw();
    lines.push_back({text.size(), line.size(), size, err});
    text.append(line);
    liveBytes += size;
}

void ShellJob::Pending::addRaw(std::string_view whole, std::int64_t count, std::int64_t bytes, bool err) {
    raw.assign(whole);
    rawLines = count;
    rawBytes = bytes;
    rawErr = err;
}

void ShellJob::Pending::cutRaw() {
    const std::size_t base = text.size();
    text.append(raw);
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t end = lineEnd(raw, at);
        lines.push_back({base + at, end - at, static_cast<std::int64_t>(end - at) + 1, rawErr});
        at = end + 1;
    }
    liveBytes += rawBytes;
    raw.clear();
    rawLines = 0;
    rawBytes = 0;
}

void ShellJob::Pending::dropAll() {
    droppedLines += static_cast<std::int64_t>(lines.size() - first) + rawLines;
    droppedBytes += liveBytes + rawBytes;
    raw.clear();
    rawLines = 0;
    rawBytes = 0;
    text.clear();
    lines.clear();
    first = 0;
    liveBytes = 0;
}

void ShellJob::Pending::trim() {
    while (liveBytes > ShellOutput::kTailLimit && lines.size() - first > 1) {
        ++droppedLines;
        droppedBytes += lines[first].bytes;
        liveBytes -= lines[first].bytes;
        ++first;
    }
    // Text of pushed-out lines goes once it outweighs a tail.
    if (first < lines.size() && lines[first].at > static_cast<std::size_t>(ShellOutput::kTailLimit)) {
        const std::size_t cut = lines[first].at;
        text.erase(0, cut);
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
        first = 0;
        for (Line& line : lines) line.at -= cut;
    }
}

void ShellJob::flush(const Stream* ended) {
    std::vector<ShellLine>& lines = outgoing_;
    lines.clear();
    for (std::size_t i = pending_.first; i < pending_.lines.size(); ++i) {
        const Pending::Line& line = pending_.lines[i];
        lines.push_back(ShellLine{pending_.text.substr(line.at, line.size), line.err});
    }
    const std::string_view raw = pending_.raw;
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t end = lineEnd(raw, at);
        lines.push_back(ShellLine{std::string(raw.substr(at, end - at)), pending_.rawErr});
        at = end + 1;
    }
    const std::int64_t droppedLines = pending_.droppedLines;
    const std::int64_t droppedBytes = pending_.droppedBytes;
    pending_.dropAll();
    pending_.droppedLines = 0;
    pending_.droppedBytes = 0;
    flushed_ = Steady::now();

    std::scoped_lock lock(mutex_);
    // Counted lines were pushed out by the ones after them, and so was
    // every line the tail holds now.
    output_.countDropped(droppedLines, droppedBytes);
    for (ShellLine& line : lines) output_.appendOwned(std::move(line.text), line.err);
    headClosed_ = !output_.headIsOpen();
    if (ended == &out_) outDone_ = true;
    if (ended == &err_) errDone_ = true;
    if (!lines.empty() || droppedLines > 0) changed_.notify();
    settleLocked();
}

void ShellJob::drain() {
    // This thread is the only reader, so what is left is read once, without
    // waiting, and then the run ends with what it has.
    for (Stream* stream : {&out_, &err_}) {
        bool done = false;
        {
            std::scoped_lock lock(mutex_);
            done = stream == &out_ ? outDone_ : errDone_;
        }
        if (done) continue;
        feedHeld(*stream);
        const Spawn::PipeRead left = Spawn::readPipe(stream->pipe.fd());
        if (!left.bytes.empty()) feed(*stream, left.bytes, false);
        if (left.atEnd) feed(*stream, {}, true);
    }
    if (!pending_.isEmpty()) flush(nullptr);
    std::vector<ShellLine> lines;
    for (Stream* stream : {&out_, &err_}) {
        if (!stream->partial.empty()) lines.push_back(ShellLine{ShellText::clean(stream->partial), stream->err});
        stream->partial.clear();
    }
    std::scoped_lock lock(mutex_);
    for (ShellLine& line : lines) output_.appendOwned(std::move(line.text), line.err);
    outDone_ = errDone_ = true;
    changed_.notify();
    settleLocked();
}

ShellStatus ShellJob::status() const {
    std::scoped_lock lock(mutex_);
    return status_;
}

ShellRun ShellJob::run() const {
    std::scoped_lock lock(mutex_);
    return ShellRun{status_, output_};
}

bool ShellJob::isRunning() const {
    std::scoped_lock lock(mutex_);
    return status_.state == ShellState::Running;
}

std::optional<Timestamp> ShellJob::endedAt() const {
    std::scoped_lock lock(mutex_);
    return endedAt_;
}

std::optional<ShellJob::Steady::time_point> ShellJob::endedSteady() const {
    std::scoped_lock lock(mutex_);
    return endedSteady_;
}

pid_t ShellJob::pid() const {
    std::scoped_lock lock(mutex_);
    return pid_;
}

ShellPoll ShellJob::poll(std::int64_t after, Steady::time_point deadline, std::stop_token stop) const {
    return waitForLook([&] { return look(after, deadline, stop); }, stop);
}

PollLook<ShellPoll> ShellJob::look(std::int64_t after, Steady::time_point deadline, const std::stop_token& stop) const {
    const std::uint64_t seen = changed_.generation();
    std::unique_lock lock(mutex_);
    const Steady::time_point now = Steady::now();
    // An ended job changes no more: waiting would only delay the answer.
    const bool waits = !quit_ && !stop.stop_requested() && now < deadline;
    const bool running = status_.state == ShellState::Running;
    if (running && output_.count <= after && waits) return {std::nullopt, deadline, &changed_, seen};
    if (running && output_.count > after) {
        // Fresh lines of a command that prints fast would answer a follower
        // after every read, each answer a copy of up to the whole tail: while
        // the run goes on they go out at most once per interval. A line after
        // a quiet spell still goes out at once. The pause waits for the time
        // alone: every read of the job would otherwise wake the poll again.
        const bool behind =
            output_.wasCut() && after >= static_cast<std::int64_t>(output_.head.size()) && after < output_.tailFrom();
        const Steady::time_point calm =
            std::min(lastAnswer_ + (behind ? kBehindAnswerInterval : kAnswerInterval), deadline);
        if (now < calm && waits) return {std::nullopt, calm};
        lastAnswer_ = now;
    }
    ShellOutput::Slice slice = output_.lines(after);
    ShellPoll poll;
    poll.status = status_;
    poll.from = slice.start;
    poll.next = slice.start + static_cast<std::int64_t>(slice.lines.size());
    poll.lines = std::move(slice.lines);
    poll.cutLines = output_.cutLines;
    poll.cutBytes = output_.cutBytes;
    return {std::move(poll)};
}

}  // namespace tolvan
