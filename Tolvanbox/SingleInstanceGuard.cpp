#include "Tolvanbox/SingleInstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace tolvan::ui {
namespace {

constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.socket";
constexpr QByteArrayView kShowRequest = "show\n";
constexpr int kHandOverWaitMs = 2000;

}  // namespace

QString SingleInstanceGuard::defaultFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("tolvanbox"));
}

bool SingleInstanceGuard::isDisabled() { return qEnvironmentVariableIsSet("TOLVAN_SMOKE"); }

QString SingleInstanceGuard::handOverLine(qint64 pid) {
    if (pid <= 0) return QStringLiteral("tolvanbox: already running, showing it\n");
    return QStringLiteral("tolvanbox: already running (pid %1), showing it\n").arg(pid);
}

SingleInstanceGuard::SingleInstanceGuard(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (server_) server_->close();
    if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

std::optional<qint64> SingleInstanceGuard::acquire() {
    QDir().mkpath(folder_);
    const QByteArray folder = QFile::encodeName(folder_);
    ::chmod(folder.constData(), 0700);
    const QByteArray lockPath = QFile::encodeName(QDir(folder_).filePath(kLockName));
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file there is no way to tell; run rather than refuse.
    if (lockFd_ < 0) return std::nullopt;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // The first copy writes its pid before it listens, so once it has
        // taken the request the pid is there to read; a copy that started a
        // moment before this one may not have got that far yet.
        askOwnerToShow();
        const qint64 pid = readOwnerPid();
        ::close(lockFd_);
        lockFd_ = -1;
        return pid;
    }
    const std::string pid = std::to_string(::getpid());
    if (::ftruncate(lockFd_, 0) == 0) {
        [[maybe_unused]] const auto written = ::pwrite(lockFd_, pid.data(), pid.size(), 0);
    }
    listen();
    return std::nullopt;
}

qint64 SingleInstanceGuard::readOwnerPid() const {
    char buffer[32] = {};
    const ssize_t n = ::pread(lockFd_, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return 0;
    bool ok = false;
    const qint64 pid = QByteArray(buffer, static_cast<int>(n)).trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}

void SingleInstanceGuard::listen() {
    const QString path = QDir(folder_).filePath(kSocketName);
    // We hold the lock, so a socket file left there belongs to a copy that ended.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (!client->canReadLine()) return;
                const QByteArray line = client->readLine(64);
                if (line == kShowRequest) Q_EMIT showRequested();
                client->disconnectFromServer();
            });
        }
    });
}

void SingleInstanceGuard::askOwnerToShow() const {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kHandOverWaitMs);
    const auto left = [deadline] {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::max<decltype(rest)>(rest, 0));
    };
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(QDir(folder_).filePath(kSocketName));
        if (socket.waitForConnected(left())) {
            socket.write(kShowRequest.data(), kShowRequest.size());
            socket.waitForBytesWritten(left());
            socket.disconnectFromServer();
            return;
        }
        // No socket yet, or an old one nobody listens on: the first copy has
        // its lock but does not listen yet. Anything else will not mend.
        const auto error = socket.error();
        if (error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError) return;
        if (left() == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, left())));
    }
}

}  // namespace tolvan::ui
