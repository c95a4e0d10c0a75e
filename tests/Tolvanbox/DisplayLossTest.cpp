/*
 * Checks the two static functions that deal with a lost display, without a window or a display
 * connection. One decides from a Qt message's type and text whether the connection broke, the
 * other turns the names of what was not saved into the program's last line.
 */
#include "Tolvanbox/DisplayLoss.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace tolvan::ui {
namespace {

// The words Qt 6.4's platforms say as their display connection breaks, and
// look-alikes that are not such a word.
TEST(DisplayLoss, HearsEachPlatformsWordForALostConnectionOnly) {
    // Both type and text decide. The same X11 sentence counts as a warning or critical message but
    // not as a debug one, and "A note: " in front of it is enough to rule it out.
    const struct {
        QtMsgType type;
        const char* message;
        bool lost;
    } cases[] = {
        {QtWarningMsg, "The X11 connection broke (error 1). Did the X11 server die?", true},
        {QtWarningMsg, "The X11 connection broke: I/O error (code 1)", true},
        {QtWarningMsg, "The Wayland connection broke. Did the Wayland compositor die?", true},
        {QtWarningMsg, "The Wayland connection experienced a fatal error: Protocol error", true},
        {QtCriticalMsg, "The X11 connection broke (error 2). Did the X11 server die?", true},
        {QtFatalMsg, "The Wayland connection broke. Did the Wayland compositor die?", true},
        {QtDebugMsg, "The X11 connection broke (error 1). Did the X11 server die?", false},
        {QtInfoMsg, "The Wayland connection broke. Did the Wayland compositor die?", false},
        {QtWarningMsg, "qt.qpa.xcb: QXcbConnection: XCB error: 3 (BadWindow)", false},
        {QtWarningMsg, "A note: The X11 connection broke", false},
        {QtWarningMsg, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(DisplayLoss::isConnectionLoss(c.type, QString::fromLatin1(c.message)), c.lost);
    }
}

TEST(DisplayLoss, SaysWhatItSavedBeforeTheProgramEnds) {
    // An empty list means everything was saved; otherwise the names are joined with ", ". The flag
    // adds the words about the 3 s limit before them.
    EXPECT_EQ(DisplayLoss::endLine({}, false), "tolvanbox: the display is gone; the open cards were saved\n");
    EXPECT_EQ(DisplayLoss::endLine({"Default", "Work"}, false),
              "tolvanbox: the display is gone; not saved: Default, Work\n");
    EXPECT_EQ(DisplayLoss::endLine({"Work"}, true),
              "tolvanbox: the display is gone; saving took longer than 3 s, not saved: Work\n");
}

}  // namespace
}  // namespace tolvan::ui
