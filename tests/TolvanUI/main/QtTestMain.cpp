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

namespace {

// What a test leaves queued (the last step of a task its model cancelled on
// destruction, a deferred delete) runs before the test counts as done, so it
// neither stays suspended past the test nor runs inside the next one.
class DrainAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { tolvan::ui::ManualClock::drain(); }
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
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainAfterEachTest);
    return RUN_ALL_TESTS();
}
