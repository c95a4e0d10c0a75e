#include "Tolvanbox/SingleInstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace tolvan::ui {
namespace {

TEST(SingleInstanceGuard, SecondCopyLearnsTheFirstsPidAndAsksItToShow) {
    QTemporaryDir runtime;
    // Without it (a full disk) the guard would lock a file in the working folder.
    ASSERT_TRUE(runtime.isValid()) << runtime.errorString().toStdString();
    const QString folder = runtime.filePath("tolvanbox");  // made by the guard
    auto first = std::make_unique<SingleInstanceGuard>(folder);
    ASSERT_EQ(first->acquire(), std::nullopt);
    QSignalSpy shown(first.get(), &SingleInstanceGuard::showRequested);

    SingleInstanceGuard second(folder);
    EXPECT_EQ(second.acquire(), std::optional<qint64>(::getpid()));
    // The request is already in the socket; the first copy reads it from its loop.
    ASSERT_TRUE(shown.count() > 0 || shown.wait(5000));
    EXPECT_EQ(shown.count(), 1);

    // Once the first copy ends, the next one runs, despite the socket file left behind.
    first.reset();
    SingleInstanceGuard third(folder);
    EXPECT_EQ(third.acquire(), std::nullopt);
    SingleInstanceGuard fourth(folder);
    EXPECT_EQ(fourth.acquire(), std::optional<qint64>(::getpid()));
}

// Two starts at once: the later copy finds the lock taken before the first
// has written its pid or listens. It waits for the first to listen, which it
// does only after writing its pid, and so learns the pid and is shown.
TEST(SingleInstanceGuard, ASecondCopyStartedWithTheFirstWaitsForItsPidAndItsSocket) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid()) << runtime.errorString().toStdString();
    const QString folder = runtime.filePath("tolvanbox");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The first copy, stopped right after taking its lock.
    const QByteArray lockPath = QFile::encodeName(QDir(folder).filePath("instance.lock"));
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    auto second = std::async(std::launch::async, [folder] {
        SingleInstanceGuard guard(folder);
        return guard.acquire();
    });
    // The first copy goes on: its pid, then its socket. (The pause only makes
    // the second copy likely to look first; the answer is the same either way.)
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::pwrite(lock, "4242", 4, 0), 4);
    QLocalServer server;
    ASSERT_TRUE(server.listen(QDir(folder).filePath("instance.socket"))) << server.errorString().toStdString();
    EXPECT_EQ(second.get(), std::optional<qint64>(4242));
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
    QLocalSocket* asked = server.nextPendingConnection();
    ASSERT_NE(asked, nullptr);
    ASSERT_TRUE(asked->bytesAvailable() > 0 || asked->waitForReadyRead(5000));
    EXPECT_EQ(asked->readAll(), "show\n");
    ::close(lock);
}

TEST(SingleInstanceGuard, HandOverLineAndSmokeSwitch) {
    EXPECT_EQ(SingleInstanceGuard::handOverLine(4242), "tolvanbox: already running (pid 4242), showing it\n");
    EXPECT_EQ(SingleInstanceGuard::handOverLine(0), "tolvanbox: already running, showing it\n");
    const struct {
        const char* value;  // nullptr: unset
        bool disabled;
    } cases[] = {{nullptr, false}, {"", true}, {"/tmp/fixture", true}};
    const QByteArray saved = qgetenv("TOLVAN_SMOKE");
    const bool wasSet = qEnvironmentVariableIsSet("TOLVAN_SMOKE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value) qputenv("TOLVAN_SMOKE", c.value);
        else qunsetenv("TOLVAN_SMOKE");
        EXPECT_EQ(SingleInstanceGuard::isDisabled(), c.disabled);
    }
    if (wasSet) qputenv("TOLVAN_SMOKE", saved);
    else qunsetenv("TOLVAN_SMOKE");
}

}  // namespace
}  // namespace tolvan::ui
