// The desktop suites' entry: GoogleTest inside a Qt application, with the
// locale and the time zone pinned so texts and dates read the same on every
// machine.

#include <cstdlib>

#include <gtest/gtest.h>

#include <QLocale>

#if defined(TOLVAN_TEST_APP_GUI)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
#if defined(TOLVAN_TEST_APP_GUI)
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return RUN_ALL_TESTS();
}
