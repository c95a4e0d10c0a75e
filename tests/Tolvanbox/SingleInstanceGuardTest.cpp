#include "Tolvanbox/SingleInstanceGuard.h"

#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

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

TEST(SingleInstanceGuard, HandOverLineAndSmokeSwitch) {
    EXPECT_EQ(SingleInstanceGuard::handOverLine(4242), "tolvanbox: already running (pid 4242), showing it\n");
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
