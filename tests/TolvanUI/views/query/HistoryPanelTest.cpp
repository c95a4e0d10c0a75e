/*
 * Opens the history panel from a query card and checks searching, inserting a past run and the
 * refusal to run one from another connection. The fake client is given its history answers before
 * the panel opens; the panel's requests then wait for a debounce on the rig's clock, so a test has
 * to advance the clock and drain before it reads entries. Chosen runs are checked in the card's
 * model, along with the number of queries sent.
 */
#include "TolvanUI/views/query/HistoryPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/views/query/QueryCardViewRig.h"

namespace tolvan::ui::testing {
namespace {

// Makes a successful run of 3 rows in 12 ms; tests overwrite what they need. The start time is
// left at its default.
HistoryEntry historyViewEntry(std::uint8_t id, const std::string& sql, const std::string& connection) {
    HistoryEntry e;
    std::array<std::uint8_t, 16> bytes{};
    // The other fifteen bytes stay zero, so equal numbers give equal ids: run 2 is the same run in
    // both answers of the first test.
    bytes[15] = id;
    e.id = Uuid{bytes};
    e.connection = connection;
    e.sql = sql;
    e.rowCount = 3;
    e.durationMs = 12;
    return e;
}

// Returns null when no panel came up, so callers must check. The panel is a top-level window that
// the card view doesn't hand out here, hence the search; hidden panels are passed over.
HistoryPanel* openHistoryPanel(QueryViewRig& rig) {
    QTest::mouseClick(rig.view->historyButton(), Qt::LeftButton);
    rig.h.clock.advance(HistoryPanelState::kDebounce);
    rig.h.drain();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<HistoryPanel*>(w); panel && panel->isVisible()) return panel;
    return nullptr;
}

TEST(HistoryPanel, OpensFromTheCardSearchesAndInsertsTheChosenRun) {
    QueryViewRig rig(DBAccess::ReadOnly, QString());
    rig.h.client->answer("history", std::vector<HistoryEntry>{historyViewEntry(1, "select 1", "pg"),
                                                              historyViewEntry(2, "select 2 from orders", "pg")});
    // Second answer, for the request that typing "orders" sends; the first one serves the opening
    // of the panel.
    rig.h.client->answer("history", std::vector<HistoryEntry>{historyViewEntry(2, "select 2 from orders", "pg")});
    ASSERT_TRUE(rig.view->historyButton()->isEnabled());
    // A QPointer turns null once its widget is deleted, which is how the end of the test sees that
    // the panel is gone.
    QPointer<HistoryPanel> panel = openHistoryPanel(rig);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->state().entries().size(), 2u);
    EXPECT_TRUE(panel->deleteButton()->isVisibleTo(panel));
    EXPECT_TRUE(panel->pinButton()->isVisibleTo(panel));

    QTest::keyClicks(panel->searchField(), QStringLiteral("orders"));
    rig.h.clock.advance(HistoryPanelState::kDebounce);
    rig.h.drain();
    EXPECT_EQ(rig.h.client->calls("history").back().args[1], "orders");
    ASSERT_EQ(panel->state().entries().size(), 1u);
    QTest::keyClick(panel->searchField(), Qt::Key_Return);
    rig.h.drain();
    EXPECT_EQ(rig.model().text().sql(), "select 2 from orders");
    // Return by itself puts the text into the card and sends no query.
    EXPECT_EQ(rig.queries(), 0u);
    QApplication::processEvents();
    EXPECT_FALSE(panel) << "choosing closes the panel";
}

TEST(HistoryPanel, RunningARunOfAnotherConnectionOnlyInsertsIt) {
    QueryViewRig rig(DBAccess::ReadOnly, QString());
    rig.h.client->answer("history", std::vector<HistoryEntry>{historyViewEntry(1, "select 9", "gone")});
    QPointer<HistoryPanel> panel = openHistoryPanel(rig);
    ASSERT_TRUE(panel);
    // Ctrl+Return asks for a run as well, but the entry belongs to "gone" and not to the card's
    // connection, so the text goes in and a note says why nothing ran.
    QTest::keyClick(panel->searchField(), Qt::Key_Return, Qt::ControlModifier);
    rig.h.drain();
    EXPECT_EQ(rig.model().text().sql(), "select 9");
    EXPECT_EQ(rig.queries(), 0u);
    EXPECT_EQ(rig.model().copyNote().text(), QStringLiteral("Inserted, not run: it ran on gone."));
}

// Light and dark: the panel over a few runs.
TEST(HistoryPanel, Screenshots) {
    const QString screenshots = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(screenshots);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        QApplication::setPalette(ThemeController::palette(look));
        QueryViewRig rig(DBAccess::ReadOnly, QString());
        HistoryEntry failed = historyViewEntry(2, "update orders set status = 'x'", "pg");
        failed.error = "permission denied";
        // Clears the 3 rows set by the helper, as a failed run has no row count.
        failed.rowCount.reset();
        HistoryEntry many = historyViewEntry(3, "\n\nselect * from orders\nwhere id > 10", "other");
        many.rowCount = 12000;
        many.truncated = true;
        many.runs = 4;
        HistoryEntry first = historyViewEntry(1, "select 1", "pg");
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(rig.h.clock.wallNow().time_since_epoch());
        // Ages are in minutes: 5, 90 (an hour and a half) and 3000 (50 hours), each times 60'000
        // for milliseconds. The pairs hold pointers so that the entries themselves change, and
        // this has to come before they are copied into the answer.
        for (auto [entry, ago] : {std::pair{&first, 5}, std::pair{&failed, 90}, std::pair{&many, 3000}})
            entry->startedAt.millisSinceEpoch = now.count() - std::int64_t(ago) * 60'000;
        rig.h.client->answer("history", std::vector<HistoryEntry>{first, failed, many});
        QPointer<HistoryPanel> panel = openHistoryPanel(rig);
        ASSERT_TRUE(panel);
        QApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        panel->grab().save(QStringLiteral("%1/query-history-%2.png").arg(screenshots, theme));
        // openHistoryPanel() takes the first visible panel it meets, so one left open could be
        // mistaken for the next round's.
        panel->hide();
    }
    // The palette belongs to the whole application, so it is set back for the tests that run
    // later.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
