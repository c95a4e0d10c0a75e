/*
 * Shows the storage pane over a fake client and a clock moved by hand, and checks what it displays
 * and which calls it sends. A test scripts the client's answers first, then show() builds the pane
 * and drains the queue so the first fetch is complete. Later fetches come from moving the clock on
 * by the refresh interval or from an action in the pane. New reports can replace the form's
 * widgets, so tests look them up again by object name after a change.
 */
#include "TolvanUI/views/settings/StorageSettingsPane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanUI/models/settings/StorageSettings.h"
#include "TolvanUI/models/settings/StorageTexts.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/progress/MiniSpinner.h"
#include "TolvanUI/views/settings/MemoryBar.h"
#include "TolvanUI/views/settings/NoWindowView.h"
#include "TolvanUI/views/settings/SettingsForm.h"
#include "TolvanUI/views/settings/StorageRootRows.h"
#include "tests/TolvanUI/support/SidebarParts.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;
constexpr std::int64_t kMiB = 1024 * 1024;

// A loaded root holds 12 + 30 = 42 MiB of index in memory and 3 MiB of cache on disk. Otherwise
// the memory figures keep their defaults and the cache is 0, which is what turns off Clear in the
// root's menu.
IndexUsage storagePaneUsage(const std::string& root, const std::string& name, bool open, bool loaded,
                            bool exists = true) {
    IndexUsage u;
    u.root = root;
    u.name = name;
    u.exists = exists;
    u.open = open;
    if (loaded) {
        u.paths = 1204;
        u.pathsBytes = 12 * kMiB;
        u.symbolFiles = 310;
        u.symbols = 18422;
        u.symbolsBytes = 30 * kMiB;
    }
    u.cacheBytes = loaded ? 3 * kMiB : 0;
    return u;
}

// The three roots cover three states: open and loaded, present but closed, and no longer existing.
// The process size of 180 MiB is well above the 42 MiB of index and 2 MiB of results, which leaves
// 136 MiB for the last part of the memory bar. The rules are 15 minutes for closed projects and 30
// days for caches.
StorageReport storagePaneReport() {
    StorageReport r;
    r.roots = {storagePaneUsage("shop", "shop", true, true), storagePaneUsage("shop--fix", "shop (fix)", false, false),
               storagePaneUsage("old", "old-notes", false, false, false)};
    r.packs = {{"go", "Go", 9 * kMiB}, {"php", "PHP", 4 * kMiB}};
    r.grammars = {{"go", 2}};
    r.processBytes = 180 * kMiB;
    r.processName = "tolvanbox";
    r.resultsBytes = 2 * kMiB;
    r.results = 3;
    r.rules = {15, 30};
    return r;
}

struct StoragePaneRig {
    StoragePaneRig() {
        // Set before the model opens. Blog has no roots, so it must not get a group in the pane.
        h.box->projects = {Project::make("shop", "Shop", {"shop"}, {}, {}), Project::make("blog", "Blog", {}, {}, {})};
        model = std::make_unique<SidebarParts>(h);
        model->open();
        // Opening the model makes calls of its own; dropping them lets the tests count only what
        // the pane causes.
        h.client->clearCalls();
    }
    // Answers have to be scripted before this call, because the drain already runs the first
    // fetch. The fixed size keeps screenshots comparable.
    std::unique_ptr<StorageSettingsPane> show() {
        auto pane = std::make_unique<StorageSettingsPane>(model->settings());
        pane->resize(680, 900);
        pane->show();
        h.drain();
        return pane;
    }
    // Returns the titles in child order, so comparing the list checks the order of the sections as
    // well as their names.
    QStringList sectionTitles(StorageSettingsPane& pane) const {
        QStringList titles;
        for (QLabel* label : pane.form()->findChildren<QLabel*>(QStringLiteral("sectionTitle")))
            titles << label->text();
        return titles;
    }

    // Declared before the model that is built on it, so it is destroyed after it.
    BoxHarness h;
    // The window's areas; resetting them closes the window.
    std::unique_ptr<SidebarParts> model;
};

TEST(StorageSettingsPaneView, WithoutAWindowItSaysNoWindowAndAsksNothing) {
    BoxHarness h;
    StorageSettingsPane pane(std::nullopt);
    pane.show();
    // Gives a fetch that was wrongly queued the chance to run, so the empty call list below means
    // something.
    h.drain();
    ASSERT_TRUE(pane.findChild<NoWindowView*>());
    EXPECT_TRUE(h.client->calls().empty());
}

TEST(StorageSettingsPaneView, LoadingThenTheFiveSectionsWithTheLegend) {
    StoragePaneRig rig;
    // The first fetch fails, and the pane shows the error's message as a sentence, with a capital
    // and a full stop.
    rig.h.client->fail("storage", APIError("unreachable", "the box is not running"));
    auto pane = rig.show();
    QLabel* problem = pane->form()->findChild<QLabel*>(QStringLiteral("problem"));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->text(), QStringLiteral("The box is not running."));

    rig.h.client->answerAlways("storage", storagePaneReport());
    // Nothing is clicked: the periodic refresh alone has to replace the problem with the sections.
    rig.h.clock.advance(StorageSettings::kRefreshEvery);
    rig.h.drain();
    EXPECT_EQ(rig.sectionTitles(*pane), (QStringList{"Memory", "Disk", "Projects", "Languages", "Rules"}));
    EXPECT_TRUE(pane->form()->findChild<MemoryBar*>());
    for (const char* part : {"part:Indexes", "part:Query results", "part:Grammars, parsers, the rest"})
        EXPECT_TRUE(pane->form()->findChild<QWidget*>(QString::fromUtf8(part))) << part;
    QWidget* go = pane->form()->findChild<QWidget*>(QStringLiteral("pack:go"));
    ASSERT_TRUE(go);
    // The 2 comes from the report's grammar entry for go.
    EXPECT_EQ(go->findChild<QLabel*>(QStringLiteral("memory"))->text(), QStringLiteral("In memory · 2 parsers"));
    // Folded groups, open ones first.
    auto headers = pane->form()->findChildren<StorageGroupHeader*>();
    // Three roots and two projects give two groups, as Blog has nothing to list.
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers[0]->objectName(), QStringLiteral("group:Shop"));
    EXPECT_EQ(headers[1]->objectName(), QStringLiteral("group:Not in a Project"));
    // A folded group has no row widgets at all, not hidden ones.
    EXPECT_TRUE(pane->form()->findChildren<StorageRootRow*>().isEmpty());
    testing::saveShellScreenshots(*pane, "settings-storage", "loaded", [] { QCoreApplication::processEvents(); });
}

TEST(StorageSettingsPaneView, UnfoldedRootsOfferWhatTheirStateAllows) {
    StoragePaneRig rig;
    rig.h.client->answerAlways("storage", storagePaneReport());
    auto pane = rig.show();
    QTest::mouseClick(pane->form()->findChild<StorageGroupHeader*>(QStringLiteral("group:Shop")), Qt::LeftButton);
    // Looked up only after the first click, since unfolding a group may rebuild the form and its
    // headers.
    QTest::mouseClick(pane->form()->findChild<StorageGroupHeader*>(QStringLiteral("group:Not in a Project")),
                      Qt::LeftButton);
    struct Case {
        const char* root;
        bool freeEnabled;
        bool hasRebuild;
        bool clearEnabled;
    };
    // The loaded root allows everything. The closed one has no memory to free and no cache to
    // clear, so only a rebuild is left. The missing one has nothing to rebuild from, and there the
    // rebuild action is absent, not just disabled.
    const Case cases[] = {
        {"root:shop", true, true, true}, {"root:shop--fix", false, true, false}, {"root:old", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        auto* row = pane->form()->findChild<StorageRootRow*>(QString::fromLatin1(c.root));
        ASSERT_TRUE(row);
        QMenu* menu = row->menu();
        EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("freeMemory"))->isEnabled(), c.freeEnabled);
        EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("rebuild")) != nullptr, c.hasRebuild);
        EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("clear"))->isEnabled(), c.clearEnabled);
    }
    // Unfolded groups are remembered by the name they show, "Shop", not by the project id "shop".
    EXPECT_TRUE(pane->storage().expanded().contains(QStringLiteral("Shop")));
    testing::saveShellScreenshots(*pane, "settings-storage", "expanded", [] { QCoreApplication::processEvents(); });

    // Clear… asks first; Clear deletes the root's index and fetches again.
    auto* shop = pane->form()->findChild<StorageRootRow*>(QStringLiteral("root:shop"));
    shop->menu()->findChild<QAction*>(QStringLiteral("clear"))->trigger();
    rig.h.drain();
    // Triggering the action returns while the dialog is still open, so the test can press its
    // button from here.
    QMessageBox* dialog = pane->clearDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text(), QStringLiteral("Clear the indexes of shop?"));
    // The size is the root's 3 MiB of cache. Either the literal text or the app's own formatting
    // of that number passes.
    EXPECT_TRUE(dialog->informativeText().contains(QStringLiteral("(3.0 MiB)")) ||
                dialog->informativeText().contains(StorageTexts::bytesText(3 * kMiB)));
    // Counted before the button is pressed, so a higher count afterwards proves a new fetch and
    // not the one from show().
    const std::size_t fetches = rig.h.client->callCount("storage");
    dialog->findChild<QPushButton*>(QStringLiteral("clear"))->click();
    rig.h.drain();
    EXPECT_FALSE(pane->storage().clearing());
    ASSERT_EQ(rig.h.client->callCount("deleteIndex"), 1u);
    EXPECT_EQ(rig.h.client->calls("deleteIndex")[0].args, nlohmann::json::array({"shop"}));
    EXPECT_GT(rig.h.client->callCount("storage"), fetches);
}

TEST(StorageSettingsPaneView, ButtonsWaitWhileAnActionRunsAndItsNoteShows) {
    StoragePaneRig rig;
    rig.h.client->answerAlways("storage", storagePaneReport());
    auto pane = rig.show();
    // Holds the next call open until release(), which leaves time to look at the pane while the
    // action runs. The answer below is already in place for that moment.
    rig.h.client->deferNext("cleanDisk");
    DiskCleaned cleaned;
    cleaned.removed = {"old"};
    cleaned.bytes = 2 * kMiB;
    rig.h.client->answer("cleanDisk", cleaned);
    pane->form()->findChild<QPushButton*>(QStringLiteral("cleanDisk"))->click();
    rig.h.drain();
    EXPECT_FALSE(pane->form()->findChild<QPushButton*>(QStringLiteral("cleanDisk"))->isEnabled());
    // The other action is blocked too, not only the one that was clicked.
    EXPECT_FALSE(pane->form()->findChild<QPushButton*>(QStringLiteral("freeMemory"))->isEnabled());
    EXPECT_TRUE(pane->form()->findChild<MiniSpinner*>(QStringLiteral("busy")));
    ASSERT_TRUE(rig.h.client->release("cleanDisk"));
    rig.h.drain();
    EXPECT_TRUE(pane->form()->findChild<QPushButton*>(QStringLiteral("cleanDisk"))->isEnabled());
    // One removed root and 2 MiB in the answer make up this text, with "root" in the singular.
    EXPECT_EQ(
        pane->form()->findChild<QLabel*>(QStringLiteral("diskFooter"))->text(),
        QStringLiteral("Deleted ") + StorageTexts::bytesText(2 * kMiB) + QStringLiteral(" of caches from 1 root."));
}

TEST(StorageSettingsPaneView, ARuleChoiceSendsTheOtherRuleAsShownAndARefusalKeepsThePicker) {
    StoragePaneRig rig;
    rig.h.client->answerAlways("storage", storagePaneReport());
    auto pane = rig.show();
    auto* minutes = pane->form()->findChild<PartPicker*>(QStringLiteral("closedProjectMinutes"));
    ASSERT_TRUE(minutes);
    EXPECT_EQ(minutes->button()->text(), QStringLiteral("15 min"));
    rig.h.client->fail("setStorageRules", APIError("invalid", "keep closed projects at least a minute"));
    // Sends by hand the signal Qt emits before a menu opens, so a menu filled on demand gets its
    // entries without a popup on screen.
    Q_EMIT minutes->menu()->aboutToShow();
    for (QAction* action : minutes->menu()->actions()) {
        // If no entry reads "1 h", nothing is triggered and the call count below fails.
        if (action->text() != QStringLiteral("1 h")) continue;
        action->trigger();  // the picker may rebuild its menu: stop here
        break;
    }
    rig.h.drain();
    ASSERT_EQ(rig.h.client->callCount("setStorageRules"), 1u);
    // The choice of 1 h goes out as 60 minutes, and the untouched cache rule goes with it at the
    // reported 30 days.
    EXPECT_EQ(rig.h.client->calls("setStorageRules")[0].args.at(0),
              (nlohmann::json{{"closedProjectMinutes", 60}, {"cacheDays", 30}}));
    // Looked up again because the form may have been rebuilt and the old pointer may be dead. The
    // refused choice must not stick, so it still reads 15 min.
    minutes = pane->form()->findChild<PartPicker*>(QStringLiteral("closedProjectMinutes"));
    EXPECT_EQ(minutes->button()->text(), QStringLiteral("15 min"));
    EXPECT_EQ(pane->form()->findChild<QLabel*>(QStringLiteral("diskFooter"))->text(),
              QStringLiteral("Keep closed projects at least a minute."));
}

TEST(StorageSettingsPaneView, ANewReportWaitsWhileARootsMenuIsOpen) {
    StoragePaneRig rig;
    rig.h.client->answerAlways("storage", storagePaneReport());
    auto pane = rig.show();
    QTest::mouseClick(pane->form()->findChild<StorageGroupHeader*>(QStringLiteral("group:Shop")), Qt::LeftButton);
    // A QPointer turns null when the row is deleted, which is how this test tells a kept row from
    // a rebuilt one.
    QPointer<StorageRootRow> row = pane->form()->findChild<StorageRootRow*>(QStringLiteral("root:shop"));
    ASSERT_TRUE(row);
    row->menu()->popup(row->mapToGlobal(QPoint(0, 0)));
    // A real popup has to be open, so this waits in real time, not on the manual clock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == row->menu(); }, 5000));

    StorageReport moved = storagePaneReport();
    moved.processBytes = 181 * kMiB;
    rig.h.client->answerAlways("storage", moved);
    rig.h.clock.advance(StorageSettings::kRefreshEvery);
    rig.h.drain();
    // The model already holds the new figure of 181 MiB while the old row is still alive below:
    // only the redraw is held back, not the fetch. Deleting the row now would take its open menu
    // with it.
    ASSERT_EQ(pane->storage().report()->processBytes, 181 * kMiB);
    EXPECT_TRUE(row);
    EXPECT_TRUE(row && row->menu()->isVisible());

    // Once the menu is gone the new figures show.
    row->menu()->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return row.isNull(); }, 5000));
    // Found without another click on the header, so the group stays unfolded through the rebuild.
    ASSERT_TRUE(pane->form()->findChild<StorageRootRow*>(QStringLiteral("root:shop")));
}

TEST(StorageSettingsPaneView, TheWindowClosingLeavesTheNoWindowView) {
    StoragePaneRig rig;
    rig.h.client->answerAlways("storage", storagePaneReport());
    auto pane = rig.show();
    // Closes the window while the pane is still alive, so the pane must drop everything it took
    // from the model.
    rig.model.reset();
    rig.h.drain();
    EXPECT_TRUE(pane->findChild<NoWindowView*>());
    const std::size_t fetches = rig.h.client->callCount("storage");
    // Two full intervals go by without a fetch, so the periodic refresh has to end with the
    // window.
    rig.h.clock.advance(StorageSettings::kRefreshEvery * 2);
    rig.h.drain();
    EXPECT_EQ(rig.h.client->callCount("storage"), fetches);
}

}  // namespace
}  // namespace tolvan::ui::testing
