/*
 * Drives the real devices window against a faked device host and a scripted server, with a
 * hand-moved clock. The fixture registers two devices, one online and one offline, and builds
 * server, model and window on top of each other, so a change in the host travels through the
 * server and the model to the window's rows. Most of that travel is posted, which is why the tests
 * drain the event queue before they look at a row again. Actions are taken as a user would take
 * them, by clicks, keys and menu entries, and checked in the window, the model or the host's
 * recorded calls.
 */
#include "TolvanUI/views/devices/DevicesWindow.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/devices/DevicesModel.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/server/LocalServer.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/FakeDeviceHost.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/ScriptedServerHost.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/TolvanUI/views/server/HostScreenshot.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui {
namespace {

using testing::FakeDeviceHost;
using testing::ScriptedServerHost;
using testing::TestClientExecutor;

// The pairing time and last address are the same for each device made here. The address is what
// the presence tooltip check expects to read back, so changing it here breaks that check.
PairedDevice device(const char* id, const char* name, DeviceKind kind, bool online) {
    PairedDevice d;
    d.id = id;
    d.name = name;
    d.kind = kind;
    d.online = online;
    d.pairedAt = Timestamp::fromMillis(1767621900000);
    d.lastAddress = "192.168.1.20";
    return d;
}

// Looks an entry up in the menu behind the row's "more" button by its exact text, so "Rename…"
// needs the single ellipsis character. It returns null when no entry matches, and callers use the
// result unchecked, so a reworded entry ends the test run rather than failing one expectation.
QAction* menuItem(QWidget* row, const QString& text) {
    for (QAction* action : row->findChild<QToolButton*>(QStringLiteral("more"))->menu()->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Each object is built with references to ones declared above it: the server takes host, box,
// prefs and clock, the model takes the server, the window takes the model. Members die in reverse
// order, so the window goes first and the server last of the three. Keep this order when adding a
// member.
struct DevicesWindowTest : ::testing::Test {
    ScriptedServerHost host{"/tmp/tolvan-devices-view"};
    FakeDeviceHost box;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    ManualClock clock;
    tolvan::testing::FakeClientPtr client;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<DevicesModel> model;
    std::unique_ptr<DevicesWindow> window;
    // Counts how often the window asks for pairing. The callback given to the window raises it in
    // place of opening a real pairing window.
    int pairingOpened = 0;

    void SetUp() override {
        box.addDevice(device("D1", "Studio iPad", DeviceKind::Ipad, true));
        box.addDevice(device("D2", "Work Phone", DeviceKind::Iphone, false));
        // The answer is in place before the model exists, so a "projects" call finds it however
        // early it is made.
        client->answerAlways("projects",
                             std::vector<Project>{Project::make("api", "api", {}, {}, {}, false, false, true)});
        server = std::make_unique<LocalServer>(host, box, *prefs, clock);
        model = std::make_unique<DevicesModel>(*server, TestClientExecutor::calls(client, clock), clock);
        window = std::make_unique<DevicesWindow>(*model, [this](QWidget*) { ++pairingOpened; });
        window->show();
        ManualClock::drain();
    }
    // Finds the row afresh by object name on each call and gives null when the device has no row,
    // which is how the tests see a removal. Ask again after a drain instead of keeping the
    // pointer.
    QWidget* row(const char* id) const { return window->findChild<QWidget*>(QStringLiteral("device:") + id); }
    QString rowName(const char* id) const { return row(id)->findChild<QLabel*>(QStringLiteral("deviceName"))->text(); }
    // Takes the picture in the light and then the dark look. The light palette is put back at the
    // end so the rest of the test does not go on in the dark one.
    void shoot(const char* state) {
        for (const bool dark : {false, true}) {
            window->setPalette(testing::hostPalette(dark));
            ManualClock::drain();
            testing::saveScreenshot(*window, QStringLiteral("devices"), QString::fromLatin1(state), dark);
        }
        window->setPalette(testing::hostPalette(false));
    }
};

TEST_F(DevicesWindowTest, ListsDevicesWithTheirPresenceAndTheGrants) {
    ASSERT_TRUE(row("D1") && row("D2"));
    EXPECT_EQ(rowName("D1"), QStringLiteral("Studio iPad"));
    EXPECT_TRUE(row("D1")->findChild<QPushButton*>(QStringLiteral("disconnect")));
    // The Disconnect button exists just for the online device, while the menu entry is there for
    // both and is merely disabled for the offline one.
    EXPECT_FALSE(row("D2")->findChild<QPushButton*>(QStringLiteral("disconnect")));
    EXPECT_TRUE(menuItem(row("D1"), QStringLiteral("Disconnect"))->isEnabled());
    EXPECT_FALSE(menuItem(row("D2"), QStringLiteral("Disconnect"))->isEnabled());
    EXPECT_EQ(row("D2")->findChild<QLabel*>(QStringLiteral("presence"))->toolTip(),
              QStringLiteral("Local network · 192.168.1.20"));
    EXPECT_EQ(row("D1")->findChild<QToolButton*>(QStringLiteral("more"))->accessibleName(),
              QStringLiteral("More for Studio iPad"));
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("runsCode")));
    shoot("list");

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("pairDevice")), Qt::LeftButton);
    EXPECT_EQ(pairingOpened, 1);

    // Disconnect closes its connections; the row follows at once.
    QTest::mouseClick(row("D1")->findChild<QPushButton*>(QStringLiteral("disconnect")), Qt::LeftButton);
    ManualClock::drain();
    EXPECT_FALSE(row("D1")->findChild<QPushButton*>(QStringLiteral("disconnect")));
}

TEST_F(DevicesWindowTest, RenameTakesANonBlankNameAndCancelKeepsTheOld) {
    menuItem(row("D2"), QStringLiteral("Rename…"))->trigger();
    QLineEdit* field = window->renameField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("Work Phone"));
    shoot("rename");

    field->setText(QStringLiteral("   "));
    QPushButton* rename = nullptr;
    // The Rename button is found by its text among the buttons of whatever window holds the field.
    for (QPushButton* b : field->window()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Rename")) rename = b;
    ASSERT_TRUE(rename);
    // Three spaces are not an empty text, so this checks that blankness is judged without the
    // spaces.
    EXPECT_FALSE(rename->isEnabled());
    QTest::keyClick(field, Qt::Key_Escape);
    ManualClock::drain();
    EXPECT_FALSE(model->renaming());
    EXPECT_EQ(rowName("D2"), QStringLiteral("Work Phone"));

    menuItem(row("D2"), QStringLiteral("Rename…"))->trigger();
    // The first field belonged to the cancelled rename, so the field is fetched again for the
    // second one.
    field = window->renameField();
    field->setText(QStringLiteral("Desk Phone"));
    QTest::keyClick(field, Qt::Key_Return);
    ManualClock::drain();
    EXPECT_FALSE(model->renaming());
    EXPECT_EQ(rowName("D2"), QStringLiteral("Desk Phone"));
}

TEST_F(DevicesWindowTest, RemoveAsksFirstAndOnlyTheDestructiveButtonRemoves) {
    menuItem(row("D2"), QStringLiteral("Remove…"))->trigger();
    ASSERT_TRUE(window->removeQuestion());
    EXPECT_EQ(window->removeQuestion()->text(), QStringLiteral("Remove Work Phone?"));
    EXPECT_EQ(window->removeQuestion()->icon(), QMessageBox::NoIcon);  // as the other questions
    window->removeQuestion()->setPalette(testing::hostPalette(false));
    testing::saveScreenshot(*window->removeQuestion(), QStringLiteral("devices"), QStringLiteral("remove"), false);

    QTest::keyClick(window->removeQuestion(), Qt::Key_Return);  // Cancel is the default
    ManualClock::drain();
    // An assertion rather than an expectation, because the next step looks up a child of this row
    // and would crash on null.
    ASSERT_TRUE(row("D2"));

    menuItem(row("D2"), QStringLiteral("Remove…"))->trigger();
    QTest::mouseClick(window->removeQuestion()->findChild<QPushButton*>(QStringLiteral("confirmRemove")),
                      Qt::LeftButton);
    ManualClock::drain();
    EXPECT_FALSE(row("D2"));
    EXPECT_EQ(box.calls().back(), "remove D2");

    // D1 is removed at the host, not through the window, so the empty state has to come from the
    // host's change alone.
    box.remove("D1", Timestamp{});
    ManualClock::drain();
    EXPECT_TRUE(window->findChild<QLabel*>()->isVisible());
    bool emptyText = false;
    // The empty text is searched for among all labels, and one match is enough.
    for (const QLabel* label : window->findChildren<QLabel*>())
        emptyText |= label->text() == QStringLiteral("No device is paired with this computer yet.");
    EXPECT_TRUE(emptyText);
    shoot("empty");
}

// A device names itself: markup in its name is shown as typed, never drawn
// or followed as a link.
// The removal question takes the program's look, whatever palette the
// window that asks carries, and follows a change of look while it is open.
TEST_F(DevicesWindowTest, TheRemoveQuestionFollowsTheLook) {
    const QColor dark = ThemeController::palette(Appearance::Dark).color(QPalette::Window);
    const QColor light = ThemeController::palette(Appearance::Light).color(QPalette::Window);
    // Application dark and window light are set against each other on purpose: a question that
    // took its palette from the asking window would show the light colour and fail the check for
    // dark.
    QApplication::setPalette(ThemeController::palette(Appearance::Dark));
    window->setPalette(testing::hostPalette(false));
    menuItem(row("D2"), QStringLiteral("Remove…"))->trigger();
    QMessageBox* question = window->removeQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->palette().color(QPalette::Window), dark);
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    QCoreApplication::processEvents();  // the palette reaches the widgets by posted events
    EXPECT_EQ(question->palette().color(QPalette::Window), light);
    question->reject();
}

TEST_F(DevicesWindowTest, TheRemoveQuestionShowsTheDeviceNameAsPlainText) {
    const char* name = "<a href=\"https://example.org\">Phone</a>";
    box.addDevice(device("D3", name, DeviceKind::Iphone, false));
    ManualClock::drain();
    ASSERT_TRUE(row("D3"));
    menuItem(row("D3"), QStringLiteral("Remove…"))->trigger();
    QMessageBox* question = window->removeQuestion();
    ASSERT_TRUE(question);
    ASSERT_TRUE(question->informativeText().contains(QString::fromUtf8(name)));
    // The message box offers no accessor for the label showing its informative text, so the label
    // is found by comparing texts. Plain format is what keeps the anchor tag in the name from
    // becoming a link.
    const auto labels = question->findChildren<QLabel*>();
    const auto note =
        std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == question->informativeText(); });
    ASSERT_NE(note, labels.end());
    EXPECT_EQ((*note)->textFormat(), Qt::PlainText);
    EXPECT_FALSE((*note)->openExternalLinks());
    question->reject();
    ManualClock::drain();
    // Rejecting the question leaves the device paired, so its row must still be there.
    EXPECT_TRUE(row("D3"));
}

TEST_F(DevicesWindowTest, EscapeClosesTheWindow) {
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace tolvan::ui
