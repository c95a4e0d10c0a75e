#include "TolvanDaemon/http/HttpServer.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <future>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/defer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <openssl/ssl.h>

#include "TolvanCore/io/UsableProcessors.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/fs/FileHandle.h"
#include "TolvanDaemon/http/DeviceConnection.h"
#include "TolvanDaemon/http/HeaderName.h"
#include "TolvanDaemon/http/Response.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/http/TlsContext.h"
#include "TolvanDaemon/http/UnixSocketFile.h"
#include "TolvanDaemon/http/WorkerPool.h"

namespace tolvan {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using unixsock = net::local::stream_protocol;
using TlsStream = net::ssl::stream<tcp::socket>;
using IoError = beast::error_code;

// While a route runs, the connection keeps reading so that a client that goes
// away ends the request's stop token. Bytes that arrive meanwhile (the next,
// pipelined request) stay in the buffer for the next parse; the watch then
// rests, since a client that is sending is not gone.
constexpr std::size_t kWatchChunk = 4096;
// After the last answer, unread input is drained for this long before the
// socket closes, so the client reads the answer instead of a reset.
constexpr std::chrono::milliseconds kLinger{2000};
// A request body this large, and what its route built from it, is handed back
// to the system once answered: the allocator keeps freed pages in the arena of
// the worker that used them, and a few large requests on different workers
// would otherwise keep the box at their peak long after.
constexpr std::size_t kReturnMemoryAfterBodyBytes = 256 * 1024;
// Each chunk of a request body costs its parse, whatever its size: a body of
// one-byte chunks costs some twenty times one sent with a length. Past this
// many chunks (an average of 32 bytes over the largest body) it is refused.
constexpr std::size_t kMaxBodyChunks = 65536;

// Counts the chunks of a request body as the parser meets them.
struct ChunkCounter {
    std::size_t chunks = 0;
    bool tooMany = false;
    void operator()(std::uint64_t, beast::string_view, IoError& ec) {
        if (++chunks <= kMaxBodyChunks) return;
        tooMany = true;
        ec = http::error::body_limit;
    }
};

std::system_error systemError(const IoError& ec, const std::string& what) {
    return std::system_error(static_cast<std::error_code>(ec), what);
}

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = 1024 * 1024;
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

struct ConnectionInfo {
    std::optional<SocketAddress> remote;
    std::optional<SocketAddress> local;
    std::optional<PeerCredentials> peer;
};

SocketAddress ipAddress(const tcp::endpoint& endpoint) {
    net::ip::address address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    return SocketAddress{SocketAddress::Family::Ip, address.to_string(), endpoint.port(), {}};
}

class SessionBase {
public:
    virtual ~SessionBase() = default;
    // Both only post to the session's loop, so any thread may call them.
    virtual void serverStopping() = 0;
    virtual void forceClose() = 0;
};

// Which TCP connections the server keeps, under the process's limit of open
// files: the keyed ones up to what the reserve leaves, and up to a quarter of
// that for one device, so the others always find room; the others (not yet
// keyed) up to their own bounds, oldest closed first. Thread-safe.
class TcpAdmission {
public:
    using Clock = std::chrono::steady_clock;

    explicit TcpAdmission(const HttpServerOptions& options) : keyGrace_(options.keyGrace) {
        rlimit limit{};
        std::size_t descriptors = 1024;
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            descriptors = static_cast<std::size_t>(limit.rlim_cur);
        else if (limit.rlim_cur == RLIM_INFINITY) descriptors = std::size_t{1} << 20;
        // A small limit still leaves TCP half of it.
        const std::size_t reserve = std::min(options.reservedDescriptors, descriptors / 2);
        maxConnections_ = descriptors - reserve;
        maxUnkeyed_ = std::max<std::size_t>(1, std::min(options.maxUnkeyedConnections, maxConnections_ / 2));
        maxUnkeyedPerPeer_ = std::max<std::size_t>(1, std::min(options.maxUnkeyedPerPeer, maxUnkeyed_));
        maxPerDevice_ = std::max<std::size_t>(1, std::min(options.maxConnectionsPerDevice, maxConnections_ / 4));
    }

    // False when the connection must close at once: every place is taken by
    // a keyed connection. Otherwise it counts as not keyed, and connections
    // that must give way are closed.
    bool admit(SessionBase* key, std::weak_ptr<SessionBase> session, const std::string& peer) {
        std::vector<std::weak_ptr<SessionBase>> closing;
        {
            std::scoped_lock lock(mutex_);
            if (sessions_.size() >= maxConnections_ && !evictLocked(nullptr, closing)) return false;
            // Past the bound of its address, a connection that has had the
            // time to present a key and did not gives way; when none has yet
            // (many devices behind one address connecting at once), the new
            // one is let in under the bound of all.
            const Clock::time_point now = Clock::now();
            if (perPeer_[peer] < maxUnkeyedPerPeer_ || !evictLocked(&peer, closing, now))
                if (unkeyed_.size() >= maxUnkeyed_) evictLocked(nullptr, closing, now);
            unkeyed_.push_back(Waiting{key, session, peer, now});
            sessions_[key] = Entry{peer, std::prev(unkeyed_.end()), false};
            ++perPeer_[peer];
        }
        for (auto& weak : closing)
            if (auto s = weak.lock()) s->forceClose();
        return true;
    }

    // False when the device already holds as many connections as one may:
    // this one then stays among those without a key.
    bool keyed(SessionBase* key, const std::string& device) {
        std::scoped_lock lock(mutex_);
        const auto it = sessions_.find(key);
        if (it == sessions_.end() || it->second.keyed) return true;
        std::size_t& held = perDevice_[device];
        if (held >= maxPerDevice_) return false;
        ++held;
        dropUnkeyedLocked(it->second);
        it->second.keyed = true;
        it->second.device = device;
        return true;
    }

    // A request on the connection was answered without a key: it no longer
    // waits for the time to present one.
    void answeredWithoutKey(SessionBase* key) {
        std::scoped_lock lock(mutex_);
        if (const auto it = sessions_.find(key); it != sessions_.end() && !it->second.keyed)
            it->second.waiting->spoke = true;
    }

    void forget(SessionBase* key) {
        std::scoped_lock lock(mutex_);
        const auto it = sessions_.find(key);
        if (it == sessions_.end()) return;
        if (!it->second.keyed) dropUnkeyedLocked(it->second);
        else if (const auto count = perDevice_.find(it->second.device);
                 count != perDevice_.end() && --count->second == 0)
            perDevice_.erase(count);
        sessions_.erase(it);
    }

private:
    struct Waiting {
        SessionBase* key;
        std::weak_ptr<SessionBase> session;
        std::string peer;
        Clock::time_point admittedAt;
        bool spoke = false;  // answered a request without a key
    };
    using WaitingList = std::list<Waiting>;
    struct Entry {
        std::string peer;
        WaitingList::iterator waiting;  // valid while not keyed
        bool keyed = false;
        std::string device;  // once keyed
    };

    void dropUnkeyedLocked(Entry& entry) {
        if (const auto count = perPeer_.find(entry.peer); count != perPeer_.end() && --count->second == 0)
            perPeer_.erase(count);
        unkeyed_.erase(entry.waiting);
    }

    // Takes the oldest connection that is not keyed out of the count and
    // hands it over to be closed; with `peer`, the oldest of that address
    // that has answered without a key or has had the time to present one.
    bool evictLocked(const std::string* peer, std::vector<std::weak_ptr<SessionBase>>& closing,
                     Clock::time_point now = Clock::now()) {
        auto it = unkeyed_.begin();
        if (peer)
            it = std::find_if(unkeyed_.begin(), unkeyed_.end(), [&](const Waiting& w) {
                return w.peer == *peer && (w.spoke || now - w.admittedAt >= keyGrace_);
            });
        if (it == unkeyed_.end()) return false;
        closing.push_back(it->session);
        const auto entry = sessions_.find(it->key);
        dropUnkeyedLocked(entry->second);
        sessions_.erase(entry);
        return true;
    }

    std::size_t maxConnections_ = 0;
    std::size_t maxUnkeyed_ = 0;
    std::size_t maxUnkeyedPerPeer_ = 0;
    std::size_t maxPerDevice_ = 0;
    const Clock::duration keyGrace_;
    std::mutex mutex_;
    // guarded by mutex_
    std::unordered_map<SessionBase*, Entry> sessions_;  // every admitted TCP connection
    WaitingList unkeyed_;                               // oldest first
    std::unordered_map<std::string, std::size_t> perPeer_;
    std::unordered_map<std::string, std::size_t> perDevice_;  // keyed connections
};

// The connection as the device store sees it: it can close the connection and
// hears when it has closed. Holds the session weakly, so a store that keeps
// the handle does not keep the connection alive.
class ConnectionHandle final : public DeviceConnection {
public:
    ConnectionHandle(std::weak_ptr<SessionBase> session, std::function<bool(const std::string&)> keyed)
        : session_(std::move(session)), keyed_(std::move(keyed)) {}

    void close() override {
        if (auto session = session_.lock()) session->forceClose();
    }
    // Every request of a device presents its key; the server hears it until
    // it has taken the connection in as that device's.
    bool presentedKey(const std::string& device) override {
        if (reportedKey_.load(std::memory_order_acquire)) return true;
        if (keyed_ && !keyed_(device)) return false;
        reportedKey_.store(true, std::memory_order_release);
        return true;
    }
    bool hasKey() const { return reportedKey_.load(std::memory_order_relaxed); }
    void onClose(std::function<void()> closed) override {
        {
            std::scoped_lock lock(mutex_);
            if (!closed_) {
                observers_.push_back(std::move(closed));
                return;
            }
        }
        closed();
    }
    // Runs the observers once, outside the lock, so they may call back.
    void markClosed() {
        std::vector<std::function<void()>> observers;
        {
            std::scoped_lock lock(mutex_);
            if (closed_) return;
            closed_ = true;
            observers.swap(observers_);
        }
        for (auto& observer : observers) observer();
    }

private:
    std::weak_ptr<SessionBase> session_;
    const std::function<bool(const std::string&)> keyed_;
    std::atomic<bool> reportedKey_{false};
    std::mutex mutex_;
    // guarded by mutex_
    bool closed_ = false;
    std::vector<std::function<void()>> observers_;
};

// One event loop: an io_context that a thread of its own runs. Each
// connection lives on one loop, so a request is read, answered and written
// on one thread without waking another, as each of nginx's workers does.
struct IoLoop {
    std::size_t sessions = 0;  // guarded by LoopSet::loopsMutex
    bool retired = false;      // guarded by LoopSet::loopsMutex
    std::thread thread;
    // Declared after the rest, so it goes before them: the sessions whose
    // handlers it drops then hand their place back to a loop that is still
    // whole. Hint 1: one thread runs the loop; others may still post to it.
    net::io_context io{1};
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
    // Ends a loop other than the first that stays without a connection.
    net::steady_timer idle{io};
};

// The event loops of one capacity: one at first, then one for each
// connection that would otherwise share a loop, up to the bound; a loop
// other than the first that stays without a connection ends.
class LoopSet {
public:
    LoopSet(std::size_t bound, std::chrono::milliseconds idleLoopTime)
        : maxLoops_(std::max<std::size_t>(1, bound)), idleLoopTime_(idleLoopTime) {
        std::scoped_lock lock(loopsMutex);
        first_ = &startLoopLocked();  // its listeners' loop, which takes connections too
    }

    // The loop the set's listeners accept on.
    IoLoop& firstLoop() { return *first_; }

    // The loop for a new connection: an idle one if there is one, else a new
    // one while the bound allows, else the one with the fewest connections.
    IoLoop& takeLoop() {
        std::scoped_lock lock(loopsMutex);
        IoLoop* least = loops_.front().get();
        for (const auto& loop : loops_)
            if (loop->sessions < least->sessions) least = loop.get();
        if (least->sessions > 0 && loops_.size() < maxLoops_ && !loopsJoined_) least = &startLoopLocked();
        ++least->sessions;
        return *least;
    }
    // Called once the connection's socket is gone. A loop left without a
    // connection ends after a while: its thread and its descriptors (the
    // poll set, its wake-up and timer descriptors) go back to the system.
    void releaseLoop(IoLoop& loop) {
        {
            std::scoped_lock lock(loopsMutex);
            if (--loop.sessions > 0 || &loop == first_ || loopsJoined_) return;
        }
        net::post(loop.io, [this, &loop] {
            loop.idle.expires_after(idleLoopTime_);
            loop.idle.async_wait([this, &loop](IoError ec) {
                if (!ec) retireIfIdle(loop);
            });
        });
    }

    void stopLoops() {
        std::vector<IoLoop*> running;
        std::vector<std::unique_ptr<IoLoop>> ending;
        {
            std::scoped_lock lock(loopsMutex);
            loopsJoined_ = true;
            for (const auto& loop : loops_) running.push_back(loop.get());
            ending.swap(retiring_);
        }
        for (IoLoop* loop : running) {
            loop->work.reset();
            loop->io.stop();
        }
        for (IoLoop* loop : running)
            if (loop->thread.joinable()) loop->thread.join();
        for (auto& loop : ending)
            if (loop->thread.joinable()) loop->thread.join();
    }

    std::mutex loopsMutex;

private:
    IoLoop& startLoopLocked() {
        auto loop = std::make_unique<IoLoop>();
        IoLoop& started = *loop;
        loops_.push_back(std::move(loop));
        started.thread = std::thread([this, &started] {
            // A write to a client that is gone (sendfile has no flag that
            // keeps it quiet) must fail, not end the box.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            started.io.run();
            reapLater(started);
        });
        return started;
    }

    // On the loop, at the end of its idle time: a loop that took no
    // connection meanwhile is no longer handed any, and its thread's run
    // ends, nothing being left to do on it.
    void retireIfIdle(IoLoop& loop) {
        std::scoped_lock lock(loopsMutex);
        if (loop.sessions > 0 || loopsJoined_) return;
        const auto it = std::find_if(loops_.begin(), loops_.end(), [&](const auto& l) { return l.get() == &loop; });
        if (it == loops_.end()) return;
        loop.retired = true;
        retiring_.push_back(std::move(*it));
        loops_.erase(it);
        loop.work.reset();
    }

    // On a retired loop's thread, as its last act: the first loop joins the
    // thread and drops the loop. When the server stops, stopLoops() does.
    void reapLater(IoLoop& loop) {
        std::scoped_lock lock(loopsMutex);
        if (!loop.retired || loopsJoined_) return;
        net::post(first_->io, [this, &loop] {
            std::unique_ptr<IoLoop> ended;
            {
                std::scoped_lock lock(loopsMutex);
                const auto it =
                    std::find_if(retiring_.begin(), retiring_.end(), [&](const auto& l) { return l.get() == &loop; });
                if (it == retiring_.end()) return;
                ended = std::move(*it);
                retiring_.erase(it);
            }
            ended->thread.join();
        });
    }

    const std::size_t maxLoops_;
    const std::chrono::milliseconds idleLoopTime_;
    // guarded by loopsMutex; the first loop stays until the server goes
    std::vector<std::unique_ptr<IoLoop>> loops_;
    std::vector<std::unique_ptr<IoLoop>> retiring_;  // ended, thread still to be joined
    bool loopsJoined_ = false;
    IoLoop* first_ = nullptr;  // set once, before any other thread sees the set
};

// The loops and workers that the connections of some listeners run on: their
// acceptors and connections live on its loops, their routes run on its
// workers. Every listener shares the server's own, but one that asks for a
// capacity of its own (the admin socket) has one no other listener's
// connection can take: however busy the others keep theirs (every worker
// taken, every loop writing the pieces of large answers), its requests wait
// on nothing but each other. Member order matters: the workers stop before
// the loops their streamed writes wait on.
struct Capacity {
    Capacity(std::size_t ioThreads, std::size_t workerThreads, std::size_t waitingThreads,
             const HttpServerOptions& options)
        : loops(ioThreads, options.idleLoopTime),
          pool(workerThreads, options.maxQueuedRequests, options.workerIdleTime),
          waitingPool(waitingThreads, options.maxQueuedRequests, options.workerIdleTime) {}

    // Hands freed pages back to the system after a large answer, on a worker
    // (a trim walks every arena, which the I/O thread must not wait for).
    // Answers that end together share one trim.
    void returnMemory() {
        if (trimPending.exchange(true, std::memory_order_acq_rel)) return;
        if (!pool.trySubmit([this] {
                trimPending.store(false, std::memory_order_release);
                ::malloc_trim(0);
            }))
            trimPending.store(false, std::memory_order_release);
    }

    LoopSet loops;
    WorkerPool pool;
    WorkerPool waitingPool;  // routes that wait for a change
    std::atomic<bool> trimPending{false};
};

// What sessions and listeners share with the server. Member order matters:
// the loops go first on destruction, and the handlers they drop then still
// find the session registry alive.
struct ServerCore {
    explicit ServerCore(HttpServerOptions o)
        : options(std::move(o)),
          admission(options),
          shared(options.ioThreads, options.workerThreads, options.waitingThreads, options) {}

    // The capacity of a listener: the server's own, or one of its own.
    Capacity& capacity(bool own) {
        if (!own) return shared;
        std::scoped_lock lock(ownMutex);
        if (!ownCapacity)
            ownCapacity = std::make_unique<Capacity>(options.ownIoThreads, options.ownWorkerThreads,
                                                     options.ownWaitingThreads, options);
        return *ownCapacity;
    }

    // Every capacity there is, the shared one first.
    std::vector<Capacity*> capacities() {
        std::scoped_lock lock(ownMutex);
        std::vector<Capacity*> all = {&shared};
        if (ownCapacity) all.push_back(ownCapacity.get());
        return all;
    }

    // False once the server stops: the caller must not start the session.
    bool registerSession(SessionBase* key, std::weak_ptr<SessionBase> session) {
        std::scoped_lock lock(sessionsMutex);
        if (stopping) return false;
        sessions.emplace(key, std::move(session));
        return true;
    }
    void unregisterSession(SessionBase* key) {
        {
            std::scoped_lock lock(sessionsMutex);
            sessions.erase(key);
        }
        sessionsChanged.notify_all();
    }
    std::vector<std::shared_ptr<SessionBase>> liveSessions() {
        std::vector<std::shared_ptr<SessionBase>> out;
        std::scoped_lock lock(sessionsMutex);
        for (auto& [key, weak] : sessions)
            if (auto s = weak.lock()) out.push_back(std::move(s));
        return out;
    }
    bool waitForSessions(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(sessionsMutex);
        return sessionsChanged.wait_until(lock, deadline, [this] { return sessions.empty(); });
    }

    const HttpServerOptions options;
    std::condition_variable sessionsChanged;
    std::mutex sessionsMutex;
    // guarded by sessionsMutex
    std::unordered_map<SessionBase*, std::weak_ptr<SessionBase>> sessions;
    std::atomic<bool> stopping{false};  // written under sessionsMutex

    TcpAdmission admission;
    Capacity shared;
    std::mutex ownMutex;
    std::unique_ptr<Capacity> ownCapacity;  // guarded by ownMutex; made by the first listener that asks
};

tcp::socket& lowestLayer(tcp::socket& s) { return s; }
tcp::socket& lowestLayer(TlsStream& s) { return s.next_layer(); }
unixsock::socket& lowestLayer(unixsock::socket& s) { return s; }

// One connection: reads requests one after another, runs each route (on its
// loop's thread when the route answers at once, else on the worker pool) and
// writes its answer. Every member is touched only on the loop's thread,
// except where the worker that runs a route waits for a write it posted.
template <class Stream>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    Session(ServerCore& core, Capacity& capacity, IoLoop& loop, Stream stream, std::shared_ptr<const Router> router,
            ConnectionInfo info, std::shared_ptr<net::ssl::context> tls = {})
        : core_(core),
          capacity_(capacity),
          loop_(loop),
          lease_{capacity.loops, loop},
          tls_(std::move(tls)),
          stream_(std::move(stream)),
          timer_(stream_.get_executor()),
          holdTimer_(stream_.get_executor()),
          router_(std::move(router)),
          info_(std::move(info)) {}

    ~Session() override {
        if constexpr (!std::is_same_v<Stream, unixsock::socket>) core_.admission.forget(this);
        if (handle_) handle_->markClosed();
        core_.unregisterSession(this);
    }

    void start() {
        net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->begin(); });
    }

    void serverStopping() override {
        net::post(stream_.get_executor(), [self = this->shared_from_this()] { self->onServerStopping(); });
    }
    void forceClose() override {
        net::post(stream_.get_executor(), [self = this->shared_from_this()] { self->closeNow(); });
    }

private:
    enum class State { Starting, Reading, Handling, Writing, Idle, Lingering };

    void begin() {
        std::function<bool(const std::string&)> keyed;
        if constexpr (!std::is_same_v<Stream, unixsock::socket>)
            keyed = [&core = core_, key = static_cast<SessionBase*>(this)](const std::string& device) {
                return core.admission.keyed(key, device);
            };
        handle_ = std::make_shared<ConnectionHandle>(this->weak_from_this(), std::move(keyed));
        if (!core_.registerSession(this, this->weak_from_this())) return closeNow();
        if constexpr (kTls) {
            armTimer(core_.options.handshakeTimeout);
            stream_.async_handshake(net::ssl::stream_base::server, [self = this->shared_from_this()](IoError ec) {
                self->cancelTimer();
                if (ec) return self->closeNow();
                self->readRequest();
            });
        } else {
            // The watch reads without waiting (see startWatch).
            IoError ignored;
            stream_.non_blocking(true, ignored);
            readRequest();
        }
    }

    // Timer ------------------------------------------------------------------

    // Each request arms and cancels the deadline several times. Moving the
    // asio timer each time would cancel its wait, run the aborted handler and
    // reprogram the kernel timer; instead the deadline is a plain value, and
    // one wait at a time checks it when it fires and waits again if the
    // deadline has moved on. Only a deadline earlier than the wait moves it.
    void armTimer(std::chrono::milliseconds after) {
        deadline_ = std::chrono::steady_clock::now() + after;
        if (timerWaiting_ && timer_.expiry() <= deadline_) return;
        timer_.expires_at(deadline_);  // cancels a later wait, whose handler then does nothing
        waitForDeadline();
    }
    void cancelTimer() { deadline_ = std::chrono::steady_clock::time_point::max(); }

    void waitForDeadline() {
        timerWaiting_ = true;
        timer_.async_wait([self = this->shared_from_this()](IoError ec) {
            if (ec == net::error::operation_aborted) return;
            self->timerWaiting_ = false;
            if (self->closed_ || self->deadline_ == std::chrono::steady_clock::time_point::max()) return;
            if (self->deadline_ <= std::chrono::steady_clock::now()) return self->closeNow();
            self->timer_.expires_at(self->deadline_);
            self->waitForDeadline();
        });
    }

    // Reading ----------------------------------------------------------------

    void readRequest() {
        if (closed_) return;
        if (closing_ || peerGone_) return lingerClose();
        state_ = State::Reading;
        // A large body grew the buffer; a connection kept alive keeps the
        // buffer, so it shrinks back to what it holds.
        if (buffer_.capacity() > kReturnMemoryAfterBodyBytes) buffer_.shrink_to_fit();
        parser_.emplace();
        chunkCounter_ = {};
        parser_->on_chunk_header(chunkCounter_);
        parser_->body_limit(core_.options.maxBodyBytes);
        parser_->header_limit(static_cast<std::uint32_t>(core_.options.maxHeaderBytes));
        armTimer(core_.options.idleTimeout);
        // What is already buffered (what the watch read, a pipelined request)
        // is parsed here: a whole request then goes to its route at once,
        // without another pass through the I/O queue.
        if (buffer_.size() > 0) {
            IoError ec;
            parser_->eager(true);
            while (buffer_.size() > 0 && !parser_->is_done()) {
                const std::size_t used = parser_->put(buffer_.data(), ec);
                buffer_.consume(used);
                if (ec == http::error::need_more) {
                    ec = {};
                    break;
                }
                if (ec) return onReadFailed(ec);
            }
            if (parser_->is_header_done()) return onHeader({});
        }
        // The head first: an oversized body is refused before the client
        // sends it, and "Expect: 100-continue" gets its interim answer.
        readHead();
    }

    // The head is read with the stream's own reads and parsed as it comes,
    // as Beast's async_read_header does, without its two layers of composed
    // operations around each read (each with its executor and work count):
    // on a kept-alive connection they cost more than the parse. The socket's
    // read keeps asio's own account of whether the socket is drained, so a
    // byte that came while no read was pending is still found.
    void readHead() {
        // As much room as the buffer has, at least 512 bytes and at most
        // 64 KiB, as Beast reads.
        const std::size_t room = std::clamp<std::size_t>(buffer_.capacity() - buffer_.size(), 512, 65536);
        stream_.async_read_some(buffer_.prepare(room), [self = this->shared_from_this()](IoError ec, std::size_t n) {
            self->onHeadBytes(ec, n);
        });
    }

    void onHeadBytes(IoError ec, std::size_t n) {
        if (closed_) return;
        if (ec == net::error::eof) {
            // A head cut off by the end is a partial message, nothing at all
            // the end of the stream.
            ec = parser_->got_some() ? IoError(http::error::partial_message) : IoError(http::error::end_of_stream);
            return onReadFailed(ec);
        }
        if (ec) return onReadFailed(ec);
        buffer_.commit(n);
        while (buffer_.size() > 0) {
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == http::error::need_more) break;
            if (ec) return onReadFailed(ec);
            if (parser_->is_header_done()) return onHeader({});
        }
        readHead();
    }

    void onHeader(IoError ec) {
        if (ec) return onReadFailed(ec);
        if (parser_->is_done()) {
            // No body, or all of it came with the head.
            cancelTimer();
            return dispatchRequest();
        }
        auto& request = parser_->get();
        const auto expect = request.find(http::field::expect);
        if (expect != request.end() && beast::iequals(expect->value(), "100-continue")) {
            auto interim =
                std::make_shared<http::response<http::empty_body>>(http::status::continue_, request.version());
            http::async_write(stream_, *interim, [self = this->shared_from_this(), interim](IoError ec, std::size_t) {
                if (ec) return self->closeNow();
                self->readBody();
            });
            return;
        }
        readBody();
    }

    void readBody() {
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](IoError ec, std::size_t) {
            if (ec) return self->onReadFailed(ec);
            self->cancelTimer();
            self->dispatchRequest();
        });
    }

    void onReadFailed(IoError ec) {
        cancelTimer();
        if (closed_) return;
        // The refusal answers in the version of the request it refuses.
        isHead_ = false;
        if (parser_ && parser_->is_header_done()) version_ = parser_->get().version();
        if (ec == http::error::body_limit) {
            closing_ = true;
            if (chunkCounter_.tooMany)
                return writeResponse(errorResponse(DaemonError::tooLarge("the request body comes in more than " +
                                                                         std::to_string(kMaxBodyChunks) + " chunks")));
            return writeResponse(errorResponse(
                DaemonError::tooLarge("the request body is over " + sizeText(core_.options.maxBodyBytes))));
        }
        if (ec == http::error::header_limit) {
            closing_ = true;
            return writeResponse(Response{431, "Request Header Fields Too Large", {}, {}, {}});
        }
        if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message) {
            closing_ = true;
            return writeResponse(Response{400, {}, {}, {}, {}});
        }
        closeNow();  // end of stream, reset, time-out
    }

    void dispatchRequest() {
        auto& request = parser_->get();
        RequestData data;
        data.method = std::string(request.method_string());
        data.target = std::string(request.target());
        data.headers.reserve(static_cast<std::size_t>(std::distance(request.begin(), request.end())));
        for (const auto& field : request)
            data.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        data.body = std::move(request.body());
        data.remoteAddress = info_.remote;
        data.localAddress = info_.local;
        data.peerCredentials = info_.peer;
        data.connection = handle_;

        // The requests of a connection run one after the other, so one that
        // was never stopped hands its source on: making a source allocates.
        if (requestStop_.stop_requested()) requestStop_ = std::stop_source();
        if (core_.stopping) {
            closing_ = true;
            requestStop_.request_stop();
        }
        data.stopToken = requestStop_.get_token();
        keepAlive_ = request.keep_alive();
        isHead_ = request.method() == http::verb::head;
        version_ = request.version();
        parser_.reset();

        state_ = State::Handling;
        auto context = std::make_shared<RequestContext>(std::move(data));
        RouteMatch match = router_->match(context->method(), context->path());
        const RouteRuns runs = match.runs;
        if (runs == RouteRuns::AtOnce || runs == RouteRuns::AtOnceIfReady) {
            // On this thread, now: the route answers from memory, or from
            // what the kernel holds without waiting.
            if (runs == RouteRuns::AtOnceIfReady) context->setMayWait(false);
            Response response = router_->handle(*context, match);
            if (auto held = context->takeHold()) {
                startWatch();
                return park(std::move(context), std::move(match), std::move(*held));
            }
            if (!context->wantsWorker()) return answerAtOnce(std::move(context), std::move(response));
            // It would wait: the whole request runs again on a worker.
            context->setMayWait(true);
        }
        // A route on a worker may take long: meanwhile the connection is
        // watched for a client that goes away. (One answered at once needs
        // no watch; its next request is read once the answer is written.)
        startWatch();
        WorkerPool& pool = runs == RouteRuns::Waits ? capacity_.waitingPool : capacity_.pool;
        if (context->body().size() < kReturnMemoryAfterBodyBytes)
            return submit(
                [self = this->shared_from_this(), context, match = std::move(match)] { self->work(context, match); },
                pool);
        submit(
            [self = this->shared_from_this(), context, match = std::move(match)]() mutable {
                self->work(context, match);
                context.reset();
                ::malloc_trim(0);
            },
            pool);
    }

    void answerAtOnce(std::shared_ptr<RequestContext> context, Response response) {
        if (!response.stream || isHead_) {
            const bool large = context->body().size() >= kReturnMemoryAfterBodyBytes;
            writeResponse(std::move(response));
            if (large) {
                context.reset();
                ::malloc_trim(0);
            }
            return;
        }
        // A stream waits on its writes, which this very thread makes.
        startWatch();
        auto streamed = std::make_shared<Response>(std::move(response));
        submit([self = this->shared_from_this(), context, streamed] { self->answer(*context, std::move(*streamed)); },
               capacity_.pool);
    }

    template <class Job>
    void submit(Job job, WorkerPool& pool) {
        if (!pool.trySubmit(std::move(job)))
            writeResponse(errorResponse(DaemonError::busy("the box is busy, try again in a moment", 1)));
    }

    // Watching for a client that goes away ------------------------------------

    void startWatch() {
        if (watchPending_ || peerGone_ || closed_) return;
        if (state_ == State::Lingering) buffer_.consume(buffer_.size());
        else if (buffer_.size() > 0) return;
        watchPending_ = true;
        if constexpr (kTls) {
            stream_.async_read_some(
                buffer_.prepare(kWatchChunk),
                [self = this->shared_from_this()](IoError ec, std::size_t n) { self->onWatch(ec, n); });
        } else {
            // Mostly the client waits for the answer now, so a read tried at
            // once would only find nothing: wait until the socket has
            // something (bytes, the end or an error), then read it.
            stream_.async_wait(net::socket_base::wait_read,
                               [self = this->shared_from_this()](IoError ec) { self->onWatchReadable(ec); });
        }
    }

    void onWatchReadable(IoError ec) {
        if (ec) return onWatch(ec, 0);
        IoError readError;
        const std::size_t n = stream_.read_some(buffer_.prepare(kWatchChunk), readError);
        if (readError == net::error::would_block || readError == net::error::try_again) {
            watchPending_ = false;
            return startWatch();
        }
        onWatch(readError, n);
    }

    void onWatch(IoError ec, std::size_t n) {
        watchPending_ = false;
        if (ec) {
            peerGone_ = true;
            requestStop_.request_stop();
            wakeHeld(holdSerial_);
            // A running route still answers into the void; its write fails or
            // finishes and then closes the connection.
            if (state_ == State::Handling || state_ == State::Writing) return;
            return closeNow();
        }
        buffer_.commit(n);
        switch (state_) {
            case State::Lingering: return startWatch();
            case State::Idle: cancelTimer(); return readRequest();
            default: return;  // Handling, Writing: finishRequest() parses what came
        }
    }

    // Answering --------------------------------------------------------------

    // On a worker: the route, then the answer, or the request held.
    void work(const std::shared_ptr<RequestContext>& context, const RouteMatch& match) {
        Response response = router_->handle(*context, match);
        if (auto held = context->takeHold()) {
            net::post(stream_.get_executor(), [self = this->shared_from_this(), context, match,
                                               held = std::move(*held)] { self->park(context, match, held); });
            return;
        }
        answer(*context, std::move(response));
    }

    // Held requests ------------------------------------------------------------

    // On the loop: the request waits for what its route asked, with no
    // thread of its own, as one timer and one listener; the watch that runs
    // meanwhile hears a client that goes away. Then it runs again.
    void park(std::shared_ptr<RequestContext> context, RouteMatch match, RequestContext::Hold hold) {
        parked_ = Parked{std::move(context), std::move(match), {}};
        const std::uint64_t serial = ++holdSerial_;
        if (closed_ || closing_ || peerGone_) return wakeHeld(serial);
        holdTimer_.expires_at(hold.until);
        holdTimer_.async_wait([self = this->shared_from_this(), serial](IoError ec) {
            if (!ec) self->wakeHeld(serial);
        });
        if (hold.notice)
            parked_->listening = hold.notice->listen(hold.seen, [weak = this->weak_from_this(), serial] {
                if (auto self = weak.lock())
                    net::post(self->stream_.get_executor(), [self, serial] { self->wakeHeld(serial); });
            });
    }

    // The held request runs again: its route answers, or holds once more.
    // After a close too, so that the route can let go of what it waits for.
    void wakeHeld(std::uint64_t serial) {
        if (!parked_ || serial != holdSerial_) return;
        Parked parked = std::move(*parked_);
        parked_.reset();
        holdTimer_.cancel();
        parked.listening.reset();
        submit([self = this->shared_from_this(), context = std::move(parked.context),
                match = std::move(parked.match)] { self->work(context, match); },
               capacity_.waitingPool);
    }

    void answer(RequestContext& context, Response response) {
        if (!response.stream || isHead_) {
            net::defer(stream_.get_executor(), [self = this->shared_from_this(), r = std::move(response)]() mutable {
                self->writeResponse(std::move(r));
            });
            return;
        }
        // Whatever the answer holds goes once its last byte is written.
        const std::shared_ptr<void> held = std::move(response.heldUntilWritten);
        bool ok = waitOnLoop([&](auto done) { writeStreamHead(response, std::move(done)); });
        if (ok) {
            Writer writer(*this, context.stopToken(), response.streamLength);
            try {
                response.stream(writer);
                // A body shorter than its stated length must not end as if whole.
                ok = writer.ok() && (!response.streamLength || writer.written() == *response.streamLength);
            } catch (...) {
                ok = false;
            }
        }
        if (ok) ok = waitOnLoop([&](auto done) { writeLastChunk(std::move(done)); });
        net::defer(stream_.get_executor(), [self = this->shared_from_this(), ok] {
            self->cancelTimer();
            if (ok) self->finishRequest();
            else self->closeNow();
        });
    }

    template <class Body>
    void fillHead(http::response<Body>& out, const Response& r) {
        out.version(version_);
        out.result(static_cast<unsigned>(r.status));
        if (!r.reason.empty()) out.reason(r.reason);
        for (const auto& [name, value] : r.headers) {
            // Framing is the server's: a route cannot make the message lie about its length.
            if (headerNameEquals(name, "Content-Length") || headerNameEquals(name, "Transfer-Encoding") ||
                headerNameEquals(name, "Connection"))
                continue;
            out.insert(name, value);
        }
        if (!core_.options.serverName.empty() && out.find(http::field::server) == out.end())
            out.set(http::field::server, core_.options.serverName);
        out.keep_alive(keepAlive_ && !closing_ && !peerGone_);
    }

    static bool bodyForbidden(int status) { return status < 200 || status == 204 || status == 304; }

    // A body in parts: the head with the whole length, then every part in one
    // gathered write.
    template <class Done>
    void writeParts(Response r, Done done) {
        auto out = std::make_shared<http::response<http::empty_body>>();
        fillHead(*out, r);
        out->content_length(r.bodySize());
        auto parts = std::make_shared<std::vector<std::string>>(std::move(r.moreBody));
        parts->insert(parts->begin(), std::move(r.body));
        auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*out);
        http::async_write_header(
            stream_, *serializer,
            [self = this->shared_from_this(), out, serializer, parts, done](IoError ec, std::size_t n) {
                if (ec) return done(ec, n);
                std::vector<net::const_buffer> buffers;
                buffers.reserve(parts->size());
                for (const std::string& part : *parts)
                    if (!part.empty()) buffers.emplace_back(net::buffer(part));
                net::async_write(self->stream_, buffers, [parts, done](IoError ec, std::size_t n) { done(ec, n); });
            });
    }

    // Beast trims a field's value of spaces and tabs on both ends.
    static std::string_view trimmedValue(std::string_view value) {
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        return value;
    }

    // Writes into head_ the head of an answer with a whole body, byte for byte
    // what fillHead() and prepare_payload() give Beast to write: the route's
    // fields in order, then Server, Connection and Content-Length. False
    // where Beast would refuse the message (it then does so itself).
    bool writeHead(const Response& r) {
        if (r.status < 100 || r.status > 999) return false;
        for (const auto& [name, value] : r.headers)
            if (name.size() > 0xffff || value.size() > 0xffff) return false;
        head_.clear();
        head_ += "HTTP/";
        head_ += static_cast<char>('0' + version_ / 10);
        head_ += '.';
        head_ += static_cast<char>('0' + version_ % 10);
        head_ += ' ';
        head_ += static_cast<char>('0' + r.status / 100);
        head_ += static_cast<char>('0' + r.status / 10 % 10);
        head_ += static_cast<char>('0' + r.status % 10);
        head_ += ' ';
        if (!r.reason.empty()) head_ += r.reason;
        else {
            const auto reason = http::obsolete_reason(static_cast<http::status>(r.status));
            head_.append(reason.data(), reason.size());
        }
        head_ += "\r\n";
        bool hasServer = false;
        for (const auto& [name, value] : r.headers) {
            if (headerNameEquals(name, "Content-Length") || headerNameEquals(name, "Transfer-Encoding") ||
                headerNameEquals(name, "Connection"))
                continue;
            hasServer = hasServer || headerNameEquals(name, "Server");
            head_ += name;
            head_ += ": ";
            head_ += trimmedValue(value);
            head_ += "\r\n";
        }
        if (!core_.options.serverName.empty() && !hasServer) {
            head_ += "Server: ";
            head_ += trimmedValue(core_.options.serverName);
            head_ += "\r\n";
        }
        const bool keepAlive = keepAlive_ && !closing_ && !peerGone_;
        if (version_ < 11 && keepAlive) head_ += "Connection: keep-alive\r\n";
        if (version_ >= 11 && !keepAlive) head_ += "Connection: close\r\n";
        head_ += "Content-Length: ";
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, r.body.size() + r.fileBytes).ptr;
        head_.append(digits, end);
        head_ += "\r\n\r\n";
        return true;
    }

    // After a large answer is written and its buffers are gone (the
    // handlers that held them have returned by the time this runs).
    void returnMemoryLater() {
        net::post(stream_.get_executor(), [&capacity = capacity_] { capacity.returnMemory(); });
    }

    void writeResponse(Response r) {
        if (closed_) return;
        state_ = State::Writing;
        noteAnswer();
        armTimer(core_.options.idleTimeout);
        held_ = std::move(r.heldUntilWritten);
        const bool large = r.bodySize() >= kReturnMemoryAfterBodyBytes;
        const auto done = [self = this->shared_from_this(), large](IoError ec, std::size_t) {
            self->cancelTimer();
            self->held_.reset();
            if (large) self->returnMemoryLater();
            if (ec) return self->closeNow();
            self->finishRequest();
        };
        if (isHead_ || bodyForbidden(r.status)) {
            // The head alone: what a GET would send, without its body.
            auto out = std::make_shared<http::response<http::empty_body>>();
            fillHead(*out, r);
            if (r.stream && r.streamLength) out->content_length(*r.streamLength);
            else if (r.stream) out->chunked(true);
            else if (!bodyForbidden(r.status)) out->content_length(r.bodySize());
            else if (r.status == 304)
                // Stated outright: a client that reads an answer without a
                // length up to the close would otherwise wait on a kept-alive
                // connection. (A 204 must not carry the field at all.)
                out->content_length(0);
            auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*out);
            http::async_write_header(stream_, *serializer,
                                     [out, serializer, done](IoError ec, std::size_t n) { done(ec, n); });
            return;
        }
        if (!r.moreBody.empty()) return writeParts(std::move(r), done);
        if (r.file) {
            const bool fromFile = !kTls && writeHead(r);
            if constexpr (!kTls)
                if (fromFile) return sendFromFile(std::move(r.file), r.fileBytes);
            // Over TLS the bytes pass through the box to be encrypted anyway.
            if (!readFileBody(r)) return closeNow();
        }
        if (writeHead(r)) {
            // The head and the body in one gathered write, from buffers the
            // connection keeps: no message, field list or serializer to build.
            body_ = std::move(r.body);
            std::size_t written = 0;
            if constexpr (!kTls) {
                // Tried at once on the socket, which does not block (begin()):
                // an answer the socket takes whole is done here, without its
                // completion going through the loop's queue, which would cost
                // the loop another look at its descriptors before it runs.
                IoError ec;
                written =
                    stream_.write_some(std::array<net::const_buffer, 2>{net::buffer(head_), net::buffer(body_)}, ec);
                if (ec == net::error::would_block || ec == net::error::try_again) {
                    ec = {};
                    written = 0;
                }
                if (ec) {
                    std::string().swap(body_);
                    held_.reset();
                    return closeNow();
                }
                if (written == head_.size() + body_.size()) {
                    std::string().swap(body_);
                    held_.reset();
                    if (large) returnMemoryLater();
                    cancelTimer();
                    // A request already buffered behind this one runs from the
                    // loop, so a client that pipelines many does not deepen
                    // this stack with each.
                    if (buffer_.size() == 0) return finishRequest();
                    net::post(stream_.get_executor(), [self = this->shared_from_this()] { self->finishRequest(); });
                    return;
                }
            }
            // What the socket did not take now follows as it drains.
            std::array<net::const_buffer, 2> rest{net::buffer(head_), net::buffer(body_)};
            if (written >= head_.size()) rest = {net::const_buffer(), net::buffer(body_) + (written - head_.size())};
            else rest[0] += written;
            net::async_write(stream_, rest, [self = this->shared_from_this(), done](IoError ec, std::size_t n) {
                std::string().swap(self->body_);
                done(ec, n);
            });
            return;
        }
        auto out = std::make_shared<http::response<http::string_body>>();
        fillHead(*out, r);
        out->body() = std::move(r.body);
        out->prepare_payload();
        http::async_write(stream_, *out, [out, done](IoError ec, std::size_t n) { done(ec, n); });
    }

    // A file's bytes as the body, read at once (the file's pages are cached,
    // or the route would not have answered from it). False when it ended
    // short.
    static bool readFileBody(Response& r) {
        if (!r.file->readFirst(r.fileBytes, r.body)) return false;
        r.file.reset();
        r.fileBytes = 0;
        return true;
    }

    // The head (in head_), then the file's first `bytes` bytes by sendfile:
    // the kernel hands the cached pages to the socket, with no copy through
    // the box. The socket does not block (begin()); what it does not take
    // now follows as it drains. The loop's thread has SIGPIPE blocked, so a
    // client gone meanwhile fails the call instead of ending the box.
    void sendFromFile(std::shared_ptr<const FileHandle> file, std::uint64_t bytes) {
        file_ = std::move(file);
        fileAt_ = 0;
        fileEnd_ = bytes;
        headSent_ = 0;
        continueFromFile();
    }

    void continueFromFile() {
        const int socket = lowestLayer(stream_).native_handle();
        const auto waitWritable = [this] {
            stream_.async_wait(net::socket_base::wait_write, [self = this->shared_from_this()](IoError ec) {
                if (ec || self->closed_) return self->endFromFile(false);
                self->continueFromFile();
            });
        };
        while (headSent_ < head_.size()) {
            // The file follows at once: head and body leave in one segment.
            const ssize_t n = ::send(socket, head_.data() + headSent_, head_.size() - headSent_,
                                     MSG_NOSIGNAL | (fileEnd_ > 0 ? MSG_MORE : 0));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return waitWritable();
            if (n < 0) return endFromFile(false);
            headSent_ += static_cast<std::size_t>(n);
        }
        while (fileAt_ < fileEnd_) {
            off_t offset = static_cast<off_t>(fileAt_);
            const ssize_t n = ::sendfile(socket, file_->fd(), &offset, static_cast<std::size_t>(fileEnd_ - fileAt_));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return waitWritable();
            // None sent: the file ended before its length, which the client
            // must see as a cut body.
            if (n <= 0) return endFromFile(false);
            fileAt_ += static_cast<std::uint64_t>(n);
        }
        endFromFile(true);
    }

    void endFromFile(bool whole) {
        file_.reset();
        held_.reset();
        cancelTimer();
        if (!whole) return closeNow();
        // As after an answer written at once: a request buffered behind this
        // one runs from the loop.
        if (buffer_.size() == 0) return finishRequest();
        net::post(stream_.get_executor(), [self = this->shared_from_this()] { self->finishRequest(); });
    }

    // Runs `start` on the loop and blocks this worker until it reports.
    template <class Start>
    bool waitOnLoop(Start start) {
        // Shared, so the loop may still be inside set_value() when this
        // thread wakes up and returns.
        auto promise = std::make_shared<std::promise<bool>>();
        auto future = promise->get_future();
        net::post(stream_.get_executor(), [this, promise, &start] {
            if (closed_) return promise->set_value(false);
            start(std::function<void(bool)>([promise](bool ok) { promise->set_value(ok); }));
        });
        return future.get();
    }

    void writeStreamHead(const Response& r, std::function<void(bool)> done) {
        state_ = State::Writing;
        noteAnswer();
        chunked_ = version_ >= 11 && !r.streamLength;
        if (!chunked_ && !r.streamLength) keepAlive_ = false;  // HTTP/1.0 ends the body by closing
        auto out = std::make_shared<http::response<http::empty_body>>();
        fillHead(*out, r);
        if (chunked_) out->chunked(true);
        if (r.streamLength) out->content_length(*r.streamLength);
        auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*out);
        armTimer(core_.options.idleTimeout);
        http::async_write_header(stream_, *serializer,
                                 [self = this->shared_from_this(), out, serializer, done](IoError ec, std::size_t) {
                                     self->cancelTimer();
                                     done(!ec);
                                 });
    }

    void writeChunk(std::shared_ptr<std::string> bytes, std::function<void(bool)> done) {
        armTimer(core_.options.idleTimeout);
        auto finish = [self = this->shared_from_this(), bytes, done](IoError ec, std::size_t) {
            self->cancelTimer();
            done(!ec);
        };
        if (chunked_) net::async_write(stream_, http::make_chunk(net::buffer(*bytes)), std::move(finish));
        else net::async_write(stream_, net::buffer(*bytes), std::move(finish));
    }

    void writeLastChunk(std::function<void(bool)> done) {
        if (!chunked_) return done(true);
        armTimer(core_.options.idleTimeout);
        net::async_write(stream_, http::make_chunk_last(),
                         [self = this->shared_from_this(), done](IoError ec, std::size_t) {
                             self->cancelTimer();
                             done(!ec);
                         });
    }

    class Writer final : public ChunkWriter {
    public:
        Writer(Session& session, std::stop_token stop, std::optional<std::uint64_t> length)
            : session_(session), stop_(std::move(stop)), length_(length) {}
        bool write(std::string_view bytes) override {
            if (!ok_) return false;
            if (bytes.empty()) return true;
            // More than the stated length would run into the next answer.
            if (length_ && bytes.size() > *length_ - written_) return ok_ = false;
            auto data = std::make_shared<std::string>(bytes);
            ok_ = session_.waitOnLoop([&](auto done) { session_.writeChunk(data, std::move(done)); });
            if (ok_) written_ += bytes.size();
            return ok_;
        }
        std::stop_token stopToken() const override { return stop_; }
        bool ok() const { return ok_; }
        std::uint64_t written() const { return written_; }

    private:
        Session& session_;
        std::stop_token stop_;
        const std::optional<std::uint64_t> length_;
        std::uint64_t written_ = 0;
        bool ok_ = true;
    };

    // Before the first byte of an answer goes out: a client that reads it and
    // connects again finds this connection counted as one that spoke.
    void noteAnswer() {
        if constexpr (!std::is_same_v<Stream, unixsock::socket>)
            if (!handle_->hasKey()) core_.admission.answeredWithoutKey(this);
    }

    void finishRequest() {
        if (closed_) return;
        if (!keepAlive_ || closing_ || peerGone_) return lingerClose();
        state_ = State::Idle;
        if (watchPending_) {
            // The pending watch read doubles as the wait for the next request.
            armTimer(core_.options.idleTimeout);
            return;
        }
        readRequest();
    }

    // Closing ----------------------------------------------------------------

    void onServerStopping() {
        closing_ = true;
        requestStop_.request_stop();
        wakeHeld(holdSerial_);
        // A connection between requests closes now; one with a running route
        // closes after its answer.
        if (state_ == State::Starting || state_ == State::Reading || state_ == State::Idle) closeNow();
    }

    void lingerClose() {
        if (closed_ || state_ == State::Lingering) return;
        if (peerGone_) return closeNow();  // nobody left to read the answer
        state_ = State::Lingering;
        IoError ignored;
        lowestLayer(stream_).shutdown(net::socket_base::shutdown_send, ignored);
        armTimer(std::min(kLinger, core_.options.idleTimeout));
        startWatch();
    }

    void closeNow() {
        if (closed_) return;
        closed_ = true;
        held_.reset();
        file_.reset();
        cancelTimer();
        timer_.cancel();  // the wait holds the session: let it go now
        requestStop_.request_stop();
        wakeHeld(holdSerial_);
        IoError ignored;
        lowestLayer(stream_).shutdown(net::socket_base::shutdown_both, ignored);
        lowestLayer(stream_).close(ignored);
        if (handle_) handle_->markClosed();
    }

    ServerCore& core_;
    Capacity& capacity_;
    IoLoop& loop_;
    // The connection's place on its loop, given back after every member
    // below is gone (the socket and timers are the loop's until then).
    struct LoopLease {
        LoopSet& loops;
        IoLoop& loop;
        ~LoopLease() { loops.releaseLoop(loop); }
    } lease_;
    std::shared_ptr<net::ssl::context> tls_;  // outlives the stream that uses it
    Stream stream_;
    net::steady_timer timer_;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    bool timerWaiting_ = false;  // a wait is pending that was not cancelled
    // The request held until a change, with what it listens to.
    struct Parked {
        std::shared_ptr<RequestContext> context;
        RouteMatch match;
        std::shared_ptr<void> listening;
    };
    std::optional<Parked> parked_;
    std::uint64_t holdSerial_ = 0;
    net::steady_timer holdTimer_;
    std::shared_ptr<const Router> router_;
    const ConnectionInfo info_;
    std::shared_ptr<ConnectionHandle> handle_;

    beast::flat_buffer buffer_;
    // What writeResponse() sends of an answer with a whole body; kept for
    // the next answer, so a connection kept alive writes its heads without
    // allocating.
    std::string head_;
    std::string body_;
    // The file of an answer sent from it, and how far it and the head are.
    std::shared_ptr<const FileHandle> file_;
    std::uint64_t fileAt_ = 0;
    std::uint64_t fileEnd_ = 0;
    std::size_t headSent_ = 0;
    // What the answer being written holds until its last byte is out.
    std::shared_ptr<void> held_;
    std::optional<http::request_parser<http::string_body>> parser_;
    ChunkCounter chunkCounter_;  // the parser holds it by reference
    std::stop_source requestStop_;
    State state_ = State::Starting;
    bool keepAlive_ = true;
    bool isHead_ = false;
    bool chunked_ = true;
    unsigned version_ = 11;
    bool watchPending_ = false;
    bool peerGone_ = false;
    bool closing_ = false;
    bool closed_ = false;
};

class Listener {
public:
    virtual ~Listener() = default;
    virtual void close() = 0;  // blocks until the acceptor is closed
};

template <class Protocol, class Accepted>
class AcceptLoop : public Listener, public std::enable_shared_from_this<AcceptLoop<Protocol, Accepted>> {
public:
    using Acceptor = typename Protocol::acceptor;

    AcceptLoop(LoopSet& loops, Acceptor acceptor, Accepted accepted)
        : loops_(loops),
          acceptor_(std::move(acceptor)),
          retry_(acceptor_.get_executor()),
          accepted_(std::move(accepted)) {}

    void start() {
        net::post(acceptor_.get_executor(), [self = this->shared_from_this()] { self->acceptNext(); });
    }

    void close() override {
        auto closed = std::make_shared<std::promise<void>>();
        net::post(acceptor_.get_executor(), [self = this->shared_from_this(), closed] {
            IoError ignored;
            self->acceptor_.close(ignored);
            self->retry_.cancel();
            closed->set_value();
        });
        closed->get_future().wait();
    }

private:
    void acceptNext() {
        if (!acceptor_.is_open()) return;
        acceptor_.async_accept([self = this->shared_from_this()](IoError ec, typename Protocol::socket socket) {
            if (!self->acceptor_.is_open()) return;
            if (!ec) {
                self->hand(std::move(socket));
                return self->acceptNext();
            }
            // Out of descriptors and the like: try again shortly instead of spinning.
            self->retry_.expires_after(std::chrono::milliseconds(50));
            self->retry_.async_wait([self](IoError wait) {
                if (!wait) self->acceptNext();
            });
        });
    }

    // The connection goes to the loop it will live on.
    void hand(typename Protocol::socket socket) {
        IoLoop& loop = loops_.takeLoop();
        if (&loop == &loops_.firstLoop()) return accepted_(loop, std::move(socket));
        IoError ec;
        const auto protocol = socket.local_endpoint(ec).protocol();
        typename Protocol::socket moved(loop.io);
        if (!ec) {
            const auto descriptor = socket.release(ec);
            if (!ec) moved.assign(protocol, descriptor, ec);
            if (ec) ::close(descriptor);
        }
        if (ec) return loops_.releaseLoop(loop);  // the client sees the connection close
        accepted_(loop, std::move(moved));
    }

    LoopSet& loops_;
    Acceptor acceptor_;
    net::steady_timer retry_;
    Accepted accepted_;
};

template <class Protocol, class Accepted>
std::shared_ptr<Listener> startAccepting(LoopSet& loops, typename Protocol::acceptor acceptor, Accepted accepted) {
    auto loop = std::make_shared<AcceptLoop<Protocol, Accepted>>(loops, std::move(acceptor), std::move(accepted));
    loop->start();
    return loop;
}

}  // namespace

struct HttpServer::Impl {
    explicit Impl(HttpServerOptions options) : core(std::move(options)) {}

    void addListener(std::shared_ptr<Listener> listener, std::function<void()> onStop = {}) {
        std::scoped_lock lock(listenersMutex);
        listeners.push_back(std::move(listener));
        if (onStop) cleanups.push_back(std::move(onStop));
    }

    void checkRunning() {
        if (core.stopping) throw std::system_error(ECANCELED, std::generic_category(), "the server has stopped");
    }

    std::uint16_t listenTcp(const std::string& host, std::uint16_t port, std::shared_ptr<const Router> router,
                            std::shared_ptr<net::ssl::context> tls) {
        checkRunning();
        Capacity& capacity = core.capacity(false);
        const std::string where = host + ":" + std::to_string(port);
        IoError ec;
        tcp::endpoint endpoint;
        const auto address = net::ip::make_address(host, ec);
        if (!ec) {
            endpoint = tcp::endpoint(address, port);
        } else {
            tcp::resolver resolver(capacity.loops.firstLoop().io);
            const auto results = resolver.resolve(host, std::to_string(port), ec);
            if (ec || results.empty()) throw systemError(ec, "cannot resolve " + host);
            endpoint = *results.begin();
        }
        tcp::acceptor acceptor(capacity.loops.firstLoop().io);
        acceptor.open(endpoint.protocol(), ec);
        if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
        if (!ec) acceptor.bind(endpoint, ec);
        if (!ec) acceptor.listen(256, ec);
        if (ec) throw systemError(ec, "cannot listen on " + where);
        const std::uint16_t bound = acceptor.local_endpoint().port();

        ServerCore& c = core;
        auto listener = startAccepting<tcp>(
            capacity.loops, std::move(acceptor), [&c, &capacity, router, tls](IoLoop& loop, tcp::socket socket) {
                ConnectionInfo info;
                IoError ignored;
                if (const auto remote = socket.remote_endpoint(ignored); !ignored) info.remote = ipAddress(remote);
                if (const auto local = socket.local_endpoint(ignored); !ignored) info.local = ipAddress(local);
                socket.set_option(tcp::no_delay(true), ignored);
                const std::string peer = info.remote ? info.remote->ip : std::string();
                // A connection refused here closes with its session, before any byte.
                const auto admitted = [&c, &peer](const std::shared_ptr<SessionBase>& session) {
                    return c.admission.admit(session.get(), session, peer);
                };
                if (tls) {
                    auto session = std::make_shared<Session<TlsStream>>(
                        c, capacity, loop, TlsStream(std::move(socket), *tls), router, std::move(info), tls);
                    if (admitted(session)) session->start();
                } else {
                    auto session = std::make_shared<Session<tcp::socket>>(c, capacity, loop, std::move(socket), router,
                                                                          std::move(info));
                    if (admitted(session)) session->start();
                }
            });
        addListener(std::move(listener));
        return bound;
    }

    void listenUnix(const std::filesystem::path& path, std::shared_ptr<const Router> router, bool ownCapacity) {
        checkRunning();
        Capacity& capacity = core.capacity(ownCapacity);
        UnixSocketFile::prepare(path);

        IoError ec;
        unixsock::acceptor acceptor(capacity.loops.firstLoop().io);
        acceptor.open(unixsock(), ec);
        if (!ec) acceptor.bind(unixsock::endpoint(path.native()), ec);
        if (ec) throw systemError(ec, "cannot listen on " + path.string());
        const UnixSocketFile file = UnixSocketFile::claim(path);
        acceptor.listen(256, ec);
        if (ec) throw systemError(ec, "cannot listen on " + path.string());

        ServerCore& c = core;
        const SocketAddress local{SocketAddress::Family::Unix, {}, 0, path.string()};
        auto listener = startAccepting<unixsock>(
            capacity.loops, std::move(acceptor), [&c, &capacity, router, local](IoLoop& loop, unixsock::socket socket) {
                ConnectionInfo info;
                IoError ignored;
                const auto remote = socket.remote_endpoint(ignored);
                info.remote =
                    SocketAddress{SocketAddress::Family::Unix, {}, 0, ignored ? std::string() : remote.path()};
                info.local = local;
                ucred cred{};
                socklen_t length = sizeof cred;
                if (::getsockopt(socket.native_handle(), SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 &&
                    length == sizeof cred)
                    info.peer = PeerCredentials{cred.pid, cred.uid, cred.gid};
                std::make_shared<Session<unixsock::socket>>(c, capacity, loop, std::move(socket), router,
                                                            std::move(info))
                    ->start();
            });
        // The file goes when the server stops, unless another run has
        // replaced it meanwhile.
        addListener(std::move(listener), [file] { file.remove(); });
    }

    void stop() {
        {
            std::scoped_lock lock(stopMutex);
            if (stopped) return;
            stopped = true;
        }
        {
            std::scoped_lock lock(core.sessionsMutex);
            core.stopping = true;
        }
        std::vector<std::shared_ptr<Listener>> closing;
        std::vector<std::function<void()>> cleanupsNow;
        {
            std::scoped_lock lock(listenersMutex);
            closing = listeners;
            cleanupsNow = cleanups;
        }
        for (auto& l : closing) l->close();
        for (auto& cleanup : cleanupsNow) cleanup();

        for (auto& session : core.liveSessions()) session->serverStopping();
        const auto deadline = std::chrono::steady_clock::now() + core.options.stopGrace;
        if (!core.waitForSessions(deadline))
            for (auto& session : core.liveSessions()) session->forceClose();
        // Workers may be waiting for streamed writes, so the I/O threads keep
        // running until every worker is done.
        const std::vector<Capacity*> capacities = core.capacities();
        for (Capacity* capacity : capacities) {
            capacity->waitingPool.shutdown();
            capacity->pool.shutdown();
        }
        core.waitForSessions(std::chrono::steady_clock::now() + std::chrono::seconds(2));

        for (Capacity* capacity : capacities) capacity->loops.stopLoops();
        std::scoped_lock lock(listenersMutex);
        listeners.clear();
    }

    ServerCore core;
    std::mutex stopMutex;
    bool stopped = false;  // guarded by stopMutex
    std::mutex listenersMutex;
    // guarded by listenersMutex
    std::vector<std::shared_ptr<Listener>> listeners;
    std::vector<std::function<void()>> cleanups;
};

std::size_t HttpServerOptions::defaultIoThreads() {
    // A loop of its own for each busy connection, as nginx gives each to one
    // of its workers: the loop answers, sleeps until the client's next
    // request, and the kernel reuses the thread's socket buffer pages, which
    // a loop that writes answers for several connections in a row keeps
    // pinned and must take fresh (zeroed) ones instead. With 8 busy keep-alive
    // connections, 8 loops served a keyed 64 KiB read about 40% faster than 2
    // on two processors, and 1 KiB and 64 KiB reads faster than 3 on 15,
    // where a connection sharing a loop waits for its neighbour's answer.
    return std::clamp<std::size_t>(usableProcessors(), 8, 16);
}

std::size_t HttpServerOptions::defaultWorkerThreads() {
    return std::max<std::size_t>(64, 4 * std::thread::hardware_concurrency());
}

HttpServer::HttpServer(HttpServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

HttpServer::~HttpServer() { stop(); }

std::uint16_t HttpServer::listenTcp(const std::string& host, std::uint16_t port, std::shared_ptr<const Router> router) {
    return impl_->listenTcp(host, port, std::move(router), nullptr);
}

std::uint16_t HttpServer::listenTls(const std::string& host, std::uint16_t port, const TlsContext& tls,
                                    std::shared_ptr<const Router> router) {
    // asio's context takes over one reference of the shared OpenSSL context.
    SSL_CTX_up_ref(tls.nativeHandle());
    auto context = std::make_shared<net::ssl::context>(tls.nativeHandle());
    return impl_->listenTcp(host, port, std::move(router), std::move(context));
}

void HttpServer::listenUnix(const std::filesystem::path& path, std::shared_ptr<const Router> router, bool ownCapacity) {
    impl_->listenUnix(path, std::move(router), ownCapacity);
}

void HttpServer::stop() { impl_->stop(); }

}  // namespace tolvan
