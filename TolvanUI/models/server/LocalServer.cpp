/*
 * Runs the box's server and keeps its state for the windows. start() picks the address, launches a
 * ServerRunThread and a task around serve(), which waits for the run's end, sets the final state
 * and empties task_. A valid task_ therefore marks a run as present, and start() does nothing
 * until it is empty. stop() only asks for the end; the state changes when serve() resumes. Reports
 * from the box and the run's readiness are queued to the GUI thread, where the members are
 * changed.
 */
#include "TolvanUI/models/server/LocalServer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/DeviceHost.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "TolvanUI/models/server/ServerFailures.h"
#include "TolvanUI/models/server/ServerRunThread.h"

namespace tolvan::ui {
namespace {

// The longest unix socket path the system takes, in bytes.
constexpr std::size_t kSocketPathLimit = 103;

// Runs `call` on the GUI thread from any thread. Only a shared pointer is
// copied on the calling thread; the QPointer inside is read on the GUI thread.
template <class Call>
void onGuiThread(const std::shared_ptr<Call>& call) {
    // Queued even when called from the GUI thread, so `call` never runs inside the caller.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [call] { (*call)(); }, Qt::QueuedConnection);
}

template <class Entry>
void prependBounded(std::vector<Entry>& list, const Entry& entry, std::size_t limit) {
    // At the limit of 50 the list grows to 51 for a moment, and the resize drops the last entry,
    // the oldest.
    list.insert(list.begin(), entry);
    if (list.size() > limit) list.resize(limit);
}

}  // namespace

LocalServer::LocalServer(ServerHost& server, DeviceHost& box, Prefs& prefs, Clock& clock, std::uint16_t port,
                         QObject* parent)
    : ServerControls(parent), server_(server), box_(box), prefs_(prefs), clock_(clock), port_(port) {
    remoteAccess_ = prefs_.boolValue(QString::fromLatin1(kRemoteAccessKey), false);
    subscribe();
}

LocalServer::~LocalServer() {
    if (task_.isValid()) task_.cancel();
    if (run_) {
        run_->stop();
        run_->join(ServerRunThread::kLongestJoin);
    }
}

void LocalServer::subscribe() {
    QPointer<LocalServer> self(this);

    devices_ = box_.devices();
    const auto changed = std::make_shared<std::function<void()>>([self] {
        if (self) self->refreshPairings();
    });
    box_.observeDevices([changed] { onGuiThread(changed); });

    remoteWrites_ = box_.remoteWrites();
    if (remoteWrites_.size() > kActivityLimit) remoteWrites_.resize(kActivityLimit);
    box_.observeRemoteWrites([self](const RemoteGitWrite& write) {
        onGuiThread(std::make_shared<std::function<void()>>([self, write] {
            if (self) self->addWrite(write);
        }));
    });

    agentQueries_ = box_.agentQueries();
    if (agentQueries_.size() > kActivityLimit) agentQueries_.resize(kActivityLimit);
    box_.observeAgentQueries([self](const AgentQuery& query) {
        onGuiThread(std::make_shared<std::function<void()>>([self, query] {
            if (self) self->addQuery(query);
        }));
    });
}

void LocalServer::addWrite(const RemoteGitWrite& write) {
    prependBounded(remoteWrites_, write, kActivityLimit);
    Q_EMIT remoteWritesChanged();
}

void LocalServer::addQuery(const AgentQuery& query) {
    prependBounded(agentQueries_, query, kActivityLimit);
    Q_EMIT agentQueriesChanged();
}

Timestamp LocalServer::wallNow() const { return clock_.wallStamp(); }

std::optional<std::string> LocalServer::agentSocketPath() const {
    const std::string path = (std::filesystem::path(server_.dataFolder()) / "sock" / "agent.sock").string();
    // The fixed part, "/sock/agent.sock", takes 16 bytes, so a data folder path of 87 bytes just
    // fits and one of 88 gives none.
    if (path.size() > kSocketPathLimit) return std::nullopt;
    return path;
}

void LocalServer::setState(ServerState state) {
    setIfChanged<ServerControls>(this, state_, std::move(state), &ServerControls::stateChanged);
}

void LocalServer::setTask(TaskHandle<> task) {
    setIfChanged<ServerControls>(this, task_, std::move(task), &ServerControls::taskChanged);
}

void LocalServer::setRemoteAccess(bool on) {
    setIfChanged<ServerControls>(this, remoteAccess_, on, &ServerControls::remoteAccessChanged);
    prefs_.setBool(QString::fromLatin1(kRemoteAccessKey), on);
    if (!task_.isValid()) return;  // the setting applies at the next start
    // A copy, because serve() empties task_ when the run ends while restartAfter() still waits on
    // this handle. Two quick changes queue two restarts; once the first has started a run, the
    // other finds task_ set and does nothing.
    const TaskHandle<> old = task_;
    old.cancel();
    restartAfter(old, restartGeneration_);
}

QCoro::Task<> LocalServer::restartAfter(TaskHandle<> old, std::uint64_t generation) {
    QPointer<LocalServer> self(this);
    // One server at a time: the new run binds only once the old one let go.
    co_await old.finished();
    // A stop() during the wait moves the generation, say from 4 to 5, and the restart queued at 4
    // gives up.
    if (!self || self->restartGeneration_ != generation) co_return;
    self->start();
}

void LocalServer::start() {
    if (task_.isValid()) return;
    setState(ServerState::starting());

    ServerRunSettings settings;
    // This computer only without remote access; otherwise "::", or IPv4's wildcard once an earlier
    // run showed that IPv6 cannot be bound.
    settings.host = !remoteAccess_ ? "127.0.0.1" : (ipv6Refused_ ? "0.0.0.0" : "::");
    settings.port = port_;
    settings.agentSocketPath = agentSocketPath();
    settings.https = remoteAccess_;
    if (remoteAccess_) {
        std::string error;
        std::optional<std::string> pin = server_.loadIdentity(error);
        // Without a certificate no run is created: task_ stays empty, so start() can be called
        // again, and lastRun_ keeps its earlier value.
        if (!pin) {
            setState(ServerState::failed(ServerFailures::noCertificate(error)));
            return;
        }
        identity_ = std::move(pin);
        Q_EMIT identityChanged();
    }
    lastRun_ = settings;

    QPointer<LocalServer> self(this);
    // Set below, before the GUI thread can run the queued call that reads it.
    auto ready = std::make_shared<std::function<void()>>();
    auto run = std::make_shared<ServerRunThread>(server_, settings, [ready] { onGuiThread(ready); });
    run_ = run;
    TaskHandle<> task = TaskHandle<>::start([self, run](CancelToken token) -> QCoro::Task<> {
        if (self) co_await self->serve(run, token);
    });
    *ready = [self, token = task.token()] {
        // Readiness is queued and may arrive late, after a cancel or after the run has failed; it
        // must not turn that state into running.
        if (self && !token.isCancelled() && self->state_.kind == ServerState::Kind::Starting)
            self->setState(ServerState::running());
    };
    setTask(std::move(task));
}

QCoro::Task<> LocalServer::serve(std::shared_ptr<ServerRunThread> run, CancelToken token) {
    QPointer<LocalServer> self(this);
    const CancelToken::Subscription stopping = token.onCancel([run] { run->stop(); });
    ServerRunEnd end = co_await run->ended();
    if (!self) co_return;

    const bool cancelled = token.isCancelled() || end.cancelled;
    // An end with neither an error code nor a description counts as stopped, not failed.
    if (cancelled || (!end.posixError && end.description.empty())) {
        setState(ServerState::stopped());
        setTask({});
        co_return;
    }

    if (ServerFailures::isAddressInUse(end)) {
        // The lookup walks /proc and may take a moment: off the GUI thread.
        ServerHost* server = &server_;
        // The worker gets the host pointer and a copy of the port, so it does not read this
        // object. task_ stays set during the lookup, which keeps start() from opening a second
        // run.
        const std::uint16_t port = port_;
        std::optional<ServerPortHolder> holder;
        std::function<void()> lookup = [server, port, &holder] { holder = server->portHolder(port); };
        co_await runOnPool(*QThreadPool::globalInstance(), std::move(lookup));
        if (!self) co_return;
        setState(ServerState::failed(ServerFailures::of(end, port_, holder)));
        setTask({});
        co_return;
    }

    // Read before setState() below replaces Starting with the failure.
    const bool neverReady = state_.kind == ServerState::Kind::Starting;
    setState(ServerState::failed(ServerFailures::of(end, port_, std::nullopt)));
    setTask({});
    if (neverReady && run->settings().host == "::" && !token.isCancelled() && ServerFailures::meansNoIPv6(end)) {
        setIfChanged(this, ipv6Refused_, true, &LocalServer::ipv6RefusedChanged);
        start();
    }
}

void LocalServer::stop() {
    // Moved even without a run, so a restart still waiting is dropped.
    ++restartGeneration_;
    if (task_.isValid()) task_.cancel();
}

void LocalServer::toggle() {
    if (task_.isValid()) stop();
    else start();
}

void LocalServer::shutdown() {
    stop();
    if (run_) {
        run_->stop();
        run_->join(ServerRunThread::kLongestJoin);
    }
    // The run removes its socket when it ends; one that did not end in time
    // must not leave a socket file that looks alive.
    if (const auto path = agentSocketPath()) {
        struct stat info {};
        // lstat does not follow links, so a symbolic link or a plain file at this path stays.
        if (::lstat(path->c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) ::unlink(path->c_str());
    }
}

std::optional<Pairing> LocalServer::pairing(const std::string& id) const {
    const auto it = pairings_.find(id);
    if (it == pairings_.end()) return std::nullopt;
    return it->second;
}

void LocalServer::refreshPairings() {
    setIfChanged(this, devices_, box_.devices(), &LocalServer::devicesChanged);
    // The ids are copied first because erasing while walking the map would invalidate the loop's
    // iterator. A pairing the box no longer returns is dropped here too.
    std::vector<std::string> ids;
    for (const auto& [id, pairing] : pairings_) ids.push_back(id);
    for (const std::string& id : ids) {
        std::optional<Pairing> current = box_.pairing(id, wallNow());
        if (!current) pairings_.erase(id);
        else pairings_[id] = std::move(*current);
        Q_EMIT pairingsChanged();
    }
}

Pairing LocalServer::newPairing() {
    Pairing pairing = box_.newPairing(wallNow());
    pairings_[pairing.id] = pairing;
    Q_EMIT pairingsChanged();
    return pairing;
}

void LocalServer::forgetPairing(const std::string& id) {
    box_.cancelPairing(id, wallNow());
    pairings_.erase(id);
    Q_EMIT pairingsChanged();
}

std::optional<BoxSetup> LocalServer::setupLink(const Pairing& pairing) const {
    // identity_ stays set after remote access is turned off, so the setting is tested as well.
    if (!remoteAccess_ || !identity_) return std::nullopt;
    return box_.setup(pairing.secret, port_, *identity_);
}

}  // namespace tolvan::ui
