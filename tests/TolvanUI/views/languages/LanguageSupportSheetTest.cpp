/*
 * Checks the language pack sheet, the index details and the install prompt against a fixture that
 * plays the box. One shared setup fills in roots, packs and index states; the tests build a view
 * on it, click or change the fixture's fields, and compare texts, visible buttons and recorded
 * install requests. Fields changed after a view exists reach it through the fixture's touch call.
 * The last test saves pictures of the views in both looks.
 */
#include "TolvanUI/views/languages/LanguageSupportSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"
#include "TolvanUI/views/languages/IndexStatusDetails.h"
#include "TolvanUI/views/languages/LanguageSupportRow.h"
#include "TolvanUI/views/languages/PackInstallPrompt.h"
#include "TolvanUI/views/languages/RootIndexSummary.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/LanguageShellFixture.h"

namespace tolvan::ui::testing {
namespace {

using Ids = std::vector<std::string>;
using P = LanguageFixture;

// A box with packs in three bundles and a project of two roots.
void languageSheetBox(LanguageFixture& f) {
    // The third root, docs, gets no status below, so the views have a root without any report to
    // leave out.
    f.rootList = {P::root("api"), P::root("web"), P::root("docs")};
    // The flag after the name says whether the pack is installed. The number is its size in bytes,
    // and the last argument is the bundle that becomes its section.
    LanguagePackInfo ts = P::pack("typescript", "TypeScript", false, 3'400'000, "web");
    ts.extensions = {"ts", "tsx", "mts", "cts", "js", "jsx"};
    LanguagePackInfo css = P::pack("css", "CSS", true, 400'000, "web");
    css.extensions = {"css"};
    LanguagePackInfo go = P::pack("go", "Go", true, 1'900'000, "systems");
    go.extensions = {"go"};
    LanguagePackInfo rust = P::pack("rust", "Rust", false, 2'600'000, "systems");
    rust.extensions = {"rs"};
    LanguagePackInfo zig = P::pack("zig", "Zig", false, 900'000, "systems");
    zig.extensions = {"zig"};
    LanguagePackInfo json = P::pack("json", "JSON", true, 0, "data");
    json.extensions = {"json"};
    f.packList = {ts, go, css, rust, json, zig};
    SymbolStatus api;
    api.indexed = 1234;
    api.symbols = 56789;
    // One suggestion is installed and the other is not, so a view that offered every suggestion
    // would be caught naming Go.
    api.suggested = {"go", "typescript"};
    api.missing = {{"ts", 40}, {"md", 12}};
    SymbolStatus web;
    // This root is in the middle of its work, with 1200 of 4800 done, while the first keeps its
    // default phase and counts as idle.
    web.phase = SymbolPhase::Indexing;
    web.indexed = 310;
    web.symbols = 4200;
    web.done = 1200;
    web.total = 4800;
    f.statuses = {{"api", api}, {"web", web}};
    f.extensionPacks = {{"ts", "typescript"}};
}

TEST(LanguageSupportSheetView, SectionsRowsAndInstallAll) {
    LanguageFixture f;
    languageSheetBox(f);
    LanguageSupportSheet sheet(f, true);
    sheet.show();
    EXPECT_EQ(f.refreshes(), 1u);  // showing asks for a fresh list once
    EXPECT_EQ(sheet.sectionTitles(), (QStringList{"Web", "Systems", "Data"}));
    // Three roots but two summaries, for the two that have a status.
    ASSERT_EQ(sheet.summaries().size(), 2u);
    EXPECT_EQ(sheet.summaries()[0]->root().id, "api");
    // Only the missing suggestions are offered.
    EXPECT_EQ(sheet.summaries()[0]->installButton()->toolTip(), QStringLiteral("Install TypeScript."));
    ASSERT_EQ(sheet.packRows().size(), 6u);
    EXPECT_EQ(sheet.packRows()[0]->pack().id, "css");  // by name within the section
    // The pack has six extensions and the row shows the first five, leaving out .jsx. The second
    // part comes from the root that suggests this pack.
    EXPECT_EQ(sheet.packRows()[1]->detailText(), QStringLiteral(".ts .tsx .mts .cts .js \u00B7 Needed by api"));

    // Web lacks only TypeScript, which its own row can install, so a button for the whole section
    // would add nothing.
    EXPECT_FALSE(sheet.installAllButton("Web")->isVisible());  // one missing pack
    PartButton* all = sheet.installAllButton("Systems");
    ASSERT_TRUE(all->isVisible());
    // Adds up the section's missing packs only: Rust with 2.6 MB and Zig with 0.9 MB. Go is
    // installed and is not counted.
    EXPECT_EQ(all->text(), QStringLiteral("Install All \u00B7 3.5 MB"));
    EXPECT_EQ(all->toolTip(), QStringLiteral("Install Rust, Zig."));
    QTest::mouseClick(all, Qt::LeftButton);
    // One click makes one request with both ids, not one request for each pack.
    EXPECT_EQ(f.installs(), (std::vector<Ids>{Ids{"rust", "zig"}}));
    EXPECT_FALSE(all->isVisible());  // they are installing now
    EXPECT_FALSE(sheet.showsEmptyText());

    // Status changes update rows in place; a row keeps its hover.
    LanguageSupportRow* row = sheet.packRows()[0];
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(row, &enter);
    f.statuses["web"].done = 2400;
    f.touch();
    EXPECT_EQ(sheet.packRows()[0], row);
    EXPECT_TRUE(row->isHovering());
}

TEST(LanguageSupportSheetView, EmptyPackListKeepsTheIndexes) {
    LanguageFixture f;
    languageSheetBox(f);
    // Cleared before the sheet is built, so this is the sheet's first state and not an update.
    f.packList.clear();
    LanguageSupportSheet sheet(f, true);
    EXPECT_TRUE(sheet.showsEmptyText());
    EXPECT_TRUE(sheet.sectionTitles().isEmpty());
    EXPECT_EQ(sheet.summaries().size(), 2u);
    // The project now holds only the root the box never reported on.
    f.rootList = {P::root("docs")};
    // The root list was changed directly in the fixture, and this call is what tells the sheet.
    // The statuses of the removed roots are still there but must not bring their summaries back.
    f.touch();
    EXPECT_TRUE(sheet.summaries().empty());
}

TEST(LanguageSupportSheetView, TheSheetFollowsTheFlagAndDoneClearsIt) {
    LanguageFixture f;
    languageSheetBox(f);
    QWidget window;
    window.resize(900, 700);
    window.show();
    // Following starts while the flag is off. Turning it on afterwards is what opens the sheet, as
    // a child of the window.
    LanguageSupportSheet::follow(f, &window);
    f.support().setLanguageSupportOpen(true);
    QApplication::processEvents();
    auto* sheet = window.findChild<PartSheet*>(QStringLiteral("languageSupportDialog"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), QSize(LanguageSupportSheet::kWidth, LanguageSupportSheet::kHeight));
    EXPECT_EQ(sheet->statusLabel()->text(),
              QStringLiteral("Packs download once per box and read every root. None is built in."));
    // Return works as the Done button. The flag has to be cleared with it, or the sheet would
    // count as open after it is gone.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_FALSE(f.support().languageSupportOpen());
}

TEST(IndexStatusDetailsRows, SummariesPerReportedRootAndTheWayToTheSheet) {
    LanguageShellFixture f;
    languageSheetBox(f);
    f.support().setStatusDetailsOpen(true);
    IndexStatusDetails details(f.shell(), &f.support());
    details.show();
    // The progress comes from the root that is indexing, and its numbers are grouped in thousands.
    EXPECT_EQ(details.activityText(), QStringLiteral("Indexing web \u00B7 1,200 / 4,800"));
    ASSERT_EQ(details.summaries().size(), 2u);  // docs has no status
    // Rows never offer installs here; the idle root offers Rebuild, the busy one not.
    EXPECT_FALSE(details.summaries()[0]->installButton()->isVisible());
    EXPECT_TRUE(details.summaries()[0]->rebuildButton()->isVisible());
    EXPECT_FALSE(details.summaries()[1]->rebuildButton()->isVisible());
    EXPECT_TRUE(details.summaries()[0]->detailLines().contains(QStringLiteral("Needs TypeScript")));
    // The installed packs stand in the order of the pack list, not by name as in the sheet's
    // sections.
    EXPECT_EQ(details.installedText(), QStringLiteral("Installed: Go, CSS, JSON"));

    // Leads from the details to the sheet: one flag goes off as the other goes on, so the two are
    // not open together.
    QTest::mouseClick(details.languageSupportButton(), Qt::LeftButton);
    EXPECT_FALSE(f.support().statusDetailsOpen());
    EXPECT_TRUE(f.support().languageSupportOpen());
}

// The fixture is left as it is built, without roots, packs or statuses of the shared setup, so
// each text is empty and the button is all there is to show.
TEST(IndexStatusDetailsRows, NothingUnderWayShowsOnlyTheButton) {
    LanguageShellFixture f;
    IndexStatusDetails details(f.shell(), &f.support());
    details.show();
    EXPECT_TRUE(details.activityText().isEmpty());
    EXPECT_TRUE(details.summaries().empty());
    EXPECT_TRUE(details.installedText().isEmpty());
    EXPECT_TRUE(details.languageSupportButton()->isVisible());
}

TEST(LanguageViewsScreenshots, SheetRowsPromptAndIndexPopover) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // The palette belongs to the whole application, so it is set before the widgets of this
        // look are made.
        QApplication::setPalette(ThemeController::palette(look));
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        LanguageShellFixture f;
        languageSheetBox(f);
        // A pack under way puts the installing state into the pictures beside installed and
        // missing packs.
        f.installingIds = {"zig"};
        {
            QWidget window;
            window.resize(900, 700);
            window.show();
            PartSheet* sheet = LanguageSupportSheet::present(f, &window);
            QApplication::processEvents();
            auto rows = sheet->findChildren<LanguageSupportRow*>();
            for (LanguageSupportRow* row : rows)
                if (row->pack().id == "go") {
                    // Only the Go row is hovered, so one picture shows a row with and without the
                    // pointer.
                    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
                    QApplication::sendEvent(row, &enter);
                }
            QApplication::processEvents();
            EXPECT_TRUE(sheet->grab().save(QStringLiteral("%1/language-sheet-%2.png").arg(folder, theme)));
            // The sheet is closed before its window leaves the block, and the next view starts
            // without either of them.
            sheet->close();
        }
        {
            IndexStatusDetails details(f.shell(), &f.support());
            details.show();
            QApplication::processEvents();
            EXPECT_TRUE(details.grab().save(QStringLiteral("%1/language-index-details-%2.png").arg(folder, theme)));
        }
        {
            QWidget host;
            host.setAutoFillBackground(true);
            host.setBackgroundRole(QPalette::Window);
            host.resize(260, 120);
            // The host owns the prompt as its child and destroys it at the end of the block.
            auto* prompt = new PackInstallPrompt(f, P::root("api"), {"typescript", "rust"}, &host);
            prompt->setGeometry(8, 8, 244, 104);
            host.show();
            QApplication::processEvents();
            // The first height was a guess. Once shown, the prompt can say how high it needs to be
            // at 244 pixels; a result of 0 or less means its height does not follow the width, and
            // then the size hint is used.
            prompt->setGeometry(
                8, 8, 244, prompt->heightForWidth(244) > 0 ? prompt->heightForWidth(244) : prompt->sizeHint().height());
            // The host is fitted around the prompt with 8 pixels on each side: 244 plus 16 is 260.
            host.resize(260, prompt->height() + 16);
            QApplication::processEvents();
            EXPECT_TRUE(host.grab().save(QStringLiteral("%1/language-prompt-%2.png").arg(folder, theme)));
        }
    }
    // Puts the light palette back, as the loop ends with the dark one and later tests in the same
    // program would inherit it.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
