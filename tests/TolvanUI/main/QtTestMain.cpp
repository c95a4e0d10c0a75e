// The desktop suites' entry: GoogleTest inside a Qt application, with the
// locale and the time zone pinned so texts and dates read the same on every
// machine.

#include <cstdlib>

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"

#if defined(TOLVAN_TEST_APP_WEB)
#define TOLVAN_TEST_APP_GUI
#include "TolvanUI/views/readers/HTMLPreview.h"
#endif

#if defined(TOLVAN_TEST_APP_GUI)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#if defined(TOLVAN_TEST_APP_WEB) && defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <string>
#include <string_view>
#include <vector>

#include <link.h>

namespace {

// The web engine's start makes a GL context, and Mesa's software driver
// keeps a block of its one-time setup for good. The driver is unloaded as
// the application closes its display, before the leak check, which then
// names no library; kept loaded, the report names the driver and the
// suppressions can.
void keepGlDriversLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string_view::npos || name.find("libLLVM") != std::string_view::npos)
                static_cast<std::vector<std::string>*>(found)->emplace_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

// The web engine's Chromium frees some of its objects with a size other than
// the one it allocated them with; this suite runs little but the engine.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {

// What a test leaves queued (the last step of a task its model cancelled on
// destruction, a deferred delete) runs before the test counts as done, so it
// neither stays suspended past the test nor runs inside the next one.
// A call the test left held back ends then too, and so does one its
// caller's last steps make, so that no caller stays suspended for good.
class DrainAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        tolvan::ui::ManualClock::drain();
        for (int round = 0; round < 100 && tolvan::ui::testing::TestClientExecutor::endPendingCalls(); ++round)
            tolvan::ui::ManualClock::drain();
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    // The look is fixed unless a test asks for the desktop's: the desktop's
    // answer differs between machines, and asking it starts Qt's session-bus
    // thread in every test that builds a shell. Theme tests clear this.
    setenv("TOLVAN_APPEARANCE", "light", 0);
#if defined(TOLVAN_TEST_APP_GUI)
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's own screen is 800x800; windows open fitted to
    // their screen, so the suites get a common desktop screen instead.
    const QTemporaryDir screens;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = screens.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
                       R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            file.close();
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
        }
    }
#endif
    ::testing::InitGoogleTest(&argc, argv);
#if defined(TOLVAN_TEST_APP_WEB)
    // The engine's sandbox cannot start as root, which is how containers
    // run the suites; the pages here are the tests' own.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine must know the preview's scheme before the application exists.
    tolvan::ui::HTMLPreview::registerScheme();
#endif
    // Settings of the user's scope (Qt's own file dialog keeps its history
    // in QtProject.conf there) go to a folder of this run, never into the
    // configuration of whoever runs the suites. The folder outlives the
    // application, whose last windows may still write there.
    const QTemporaryDir settings;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    TestApplication app(argc, argv);
#if defined(TOLVAN_TEST_APP_WEB) && defined(__SANITIZE_ADDRESS__)
    keepGlDriversLoaded();
#endif
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainAfterEachTest);
    return RUN_ALL_TESTS();
}
