#include "TolvanUI/views/workspace/ShortcutSheet.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "TolvanUI/models/connections/NewConnectionForm.h"
#include "TolvanUI/views/design/KeyCap.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/design/PartField.h"
#include "TolvanUI/views/design/PartForm.h"
#include "TolvanUI/views/workspace/ConnectionSheet.h"
#include "tests/TolvanUI/views/workspace/DeckHarness.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;

// Lets closed sheets go (they delete themselves on close).
void settleSheets(DeckHarness& d) {
    d.settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d.settle();
}

// Writes sheet-<name>-<light|dark>.png for a person to look at.
void shootSheet(DeckHarness& d, QWidget& sheet, const QString& name) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        sheet.setPalette(ThemeController::palette(look));
        d.settle();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        sheet.grab().save(QStringLiteral("%1/sheet-%2-%3.png").arg(folder, name, theme));
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    sheet.setPalette(ThemeController::palette(Appearance::Light));
}

QString keyShownFor(const ShortcutSheet& sheet, const QString& title) {
    for (QWidget* row : sheet.form()->page()->findChildren<QWidget*>(QStringLiteral("formRow"))) {
        const auto labels = row->findChildren<QLabel*>();
        if (labels.isEmpty() || labels.front()->text() != title) continue;
        if (auto* cap = row->findChild<KeyCap*>()) return cap->text();
        return labels.size() > 1 ? labels.back()->text() : QString();
    }
    return QStringLiteral("(not listed)");
}

TEST(WorkspaceSheets, TheShortcutSheetShowsWhileAskedForAndClearsTheFlagOnClosing) {
    const struct Case {
        const char* name;
        std::function<void(DeckHarness&, ShortcutSheet&)> close;
    } cases[] = {
        {"Escape", [](DeckHarness&, ShortcutSheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }},
        {"Done", [](DeckHarness&, ShortcutSheet& s) { QTest::mouseClick(s.doneButton(), Qt::LeftButton); }},
        {"the flag cleared elsewhere", [](DeckHarness& d, ShortcutSheet&) { d.model->setShortcutsOpen(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeckHarness d;
        EXPECT_EQ(d.view->shortcutSheet(), nullptr);
        d.model->setShortcutsOpen(true);
        d.settle();
        ShortcutSheet* sheet = d.view->shortcutSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(keyShownFor(*sheet, QStringLiteral("New SQL Card")), QStringLiteral("Ctrl+T"));
        EXPECT_EQ(keyShownFor(*sheet, QStringLiteral("Close Card")), QStringLiteral("Ctrl+W"));
        EXPECT_EQ(keyShownFor(*sheet, QStringLiteral("Go to a Symbol (* in the Palette)")), QStringLiteral("None"));
        c.close(d, *sheet);
        settleSheets(d);
        EXPECT_FALSE(d.model->shortcutsOpen());
        EXPECT_EQ(d.view->shortcutSheet(), nullptr);
        // Asked again, it shows again.
        d.model->setShortcutsOpen(true);
        d.settle();
        ASSERT_NE(d.view->shortcutSheet(), nullptr);
        EXPECT_TRUE(d.view->shortcutSheet()->isVisible());
    }
}

TEST(WorkspaceSheets, ANewSQLCardWithoutAConnectionAsksForOneAndCancelClearsTheAsk) {
    DeckHarness d;
    d.model->newSQLCard();
    d.settle();
    ConnectionSheet* sheet = d.view->connectionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->addButton()->isEnabled());  // no name yet
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    settleSheets(d);
    EXPECT_FALSE(d.ws().asksForConnection());
    EXPECT_EQ(d.view->connectionSheet(), nullptr);
    EXPECT_EQ(d.h.client->callCount("saveConnection"), 0u);
}

TEST(WorkspaceSheets, TheConnectionSheetSavesWhatWasTypedAndTheNextSQLCardUsesIt) {
    DeckHarness d;
    std::vector<DBConnection> stored;
    d.h.client->respondAlways("saveConnection", [&stored](const FakeCall& call) {
        stored.push_back(call.args.at(0).at("connection").get<DBConnection>());
        return stored.back();
    });
    d.h.client->respondAlways("connections", [&stored](const FakeCall&) { return stored; });
    d.ws().setAsksForConnection(true);
    d.settle();
    ConnectionSheet* sheet = d.view->connectionSheet();
    ASSERT_NE(sheet, nullptr);

    QTest::keyClicks(sheet->nameField(), QStringLiteral("Shop Lite"));
    sheet->kindBox()->setCurrentIndex(sheet->kindBox()->findData(QStringLiteral("sqlite")));
    d.settle();
    EXPECT_FALSE(sheet->hostField()->isVisibleTo(sheet));  // a file needs no server
    EXPECT_FALSE(sheet->addButton()->isEnabled());         // nor a path yet
    QTest::keyClicks(sheet->databaseField(), QStringLiteral("/home/you/shop.db"));
    EXPECT_TRUE(sheet->addButton()->isEnabled());
    shootSheet(d, *sheet, QStringLiteral("connection"));
    QTest::keyClick(sheet->databaseField(), Qt::Key_Return);
    d.h.drain();
    settleSheets(d);

    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, "shop-lite");
    EXPECT_TRUE(stored[0].kind.isSQLite());
    EXPECT_EQ(stored[0].database, "/home/you/shop.db");
    EXPECT_FALSE(d.ws().asksForConnection());
    EXPECT_EQ(d.view->connectionSheet(), nullptr);

    const auto count = d.ws().cards().size();
    d.model->newSQLCard();
    ASSERT_EQ(d.ws().cards().size(), count + 1);
    EXPECT_EQ(d.ws().activeCard()->model().detail().id, "shop-lite");
}

TEST(WorkspaceSheets, ARefusedConnectionKeepsTheSheetOpenWithTheReason) {
    DeckHarness d;
    d.h.client->fail("saveConnection", APIError("invalid", "The box refused it."));
    d.ws().setAsksForConnection(true);
    d.settle();
    ConnectionSheet* sheet = d.view->connectionSheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Shop"));
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    d.h.drain();
    settleSheets(d);
    ASSERT_EQ(d.view->connectionSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->form().error(), QStringLiteral("The box refused it."));
    EXPECT_TRUE(d.ws().asksForConnection());
    shootSheet(d, *sheet, QStringLiteral("connection-refused"));
}

TEST(WorkspaceSheets, ShortcutSheetScreenshots) {
    DeckHarness d;
    d.model->setShortcutsOpen(true);
    d.settle();
    ASSERT_NE(d.view->shortcutSheet(), nullptr);
    shootSheet(d, *d.view->shortcutSheet(), QStringLiteral("shortcuts"));
}

}  // namespace
}  // namespace tolvan::ui::testing
