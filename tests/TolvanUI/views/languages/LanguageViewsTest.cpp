// Root index summaries, pack rows, the install prompt card and link, over a
// fake language support, with synthetic events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/progress/MiniSpinner.h"
#include "TolvanUI/views/languages/IndexStatusDetails.h"
#include "TolvanUI/views/languages/LanguageSupportRow.h"
#include "TolvanUI/views/languages/PackInstallLink.h"
#include "TolvanUI/views/languages/PackInstallPrompt.h"
#include "TolvanUI/views/languages/RootIndexSummary.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/TolvanUI/support/LanguageShellFixture.h"

namespace tolvan::ui::testing {
namespace {

using Ids = std::vector<std::string>;

// Sends the enter or leave event straight to the widget. sendEvent returns only once the widget
// has handled it, so a test can check the new state on its next line, wherever the real pointer
// is.
void hover(QWidget* w, bool in) {
    if (in) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
}

// Takes one summary through no status, indexing, idle and installing. The fixture's data is
// written directly, so each change to it is followed by touch() before the view is checked again.
TEST(RootIndexSummaryView, PhaseDetailsRebuildAndInstallFollowTheStatus) {
    LanguageFixture f;
    f.rootList = {LanguageFixture::root("api")};
    f.packList = {LanguageFixture::pack("go", "Go", false, 1'000'000)};
    RootIndexSummary summary(f, f.rootList[0], {"go"});
    summary.show();
    // No status: the name and the Install button only.
    EXPECT_TRUE(summary.detailLines().isEmpty());
    EXPECT_FALSE(summary.rebuildButton()->isVisible());
    EXPECT_TRUE(summary.installButton()->isVisible());
    EXPECT_EQ(summary.installButton()->text(), QStringLiteral("Install \u00B7 1.0 MB"));
    EXPECT_EQ(summary.installButton()->toolTip(), QStringLiteral("Install Go."));

    // One status yields three detail lines: the counts with grouped digits, the suggested id "go"
    // shown under its pack name Go, and the missing pair {"md", 2} written as "2 .md".
    SymbolStatus s;
    s.phase = SymbolPhase::Indexing;
    s.indexed = 1234;
    s.symbols = 56789;
    s.suggested = {"go"};
    s.missing = {{"md", 2}};
    f.statuses["api"] = s;
    f.touch();
    EXPECT_EQ(summary.phaseText(), QStringLiteral("indexing"));
    EXPECT_FALSE(summary.rebuildButton()->isVisible());
    EXPECT_EQ(summary.detailLines(), (QStringList{QStringLiteral("1,234 files \u00B7 56,789 symbols"),
                                                  QStringLiteral("Needs Go"), QStringLiteral("Not read: 2 .md")}));

    // Only the phase changes here; the counts and the suggestion stay as they were. Rebuild is
    // hidden during indexing and comes with Idle, and the ASSERT ends the test before a click on a
    // hidden button.
    f.statuses["api"].phase = SymbolPhase::Idle;
    f.touch();
    EXPECT_TRUE(summary.phaseText().isEmpty());
    ASSERT_TRUE(summary.rebuildButton()->isVisible());
    QTest::mouseClick(summary.rebuildButton(), Qt::LeftButton);
    EXPECT_EQ(f.rebuilds(), Ids{"api"});

    // installs() holds one list of ids per request, so this expects a single request with a single
    // pack in it.
    QTest::mouseClick(summary.installButton(), Qt::LeftButton);
    EXPECT_EQ(f.installs(), std::vector<Ids>{Ids{"go"}});
    // The install mark puts the spinner in place of the button.
    EXPECT_TRUE(summary.spinner()->isVisible());
    EXPECT_FALSE(summary.installButton()->isVisible());

    // With no packs to offer, both the button and the spinner go, although the test never ended
    // the install that the click began.
    summary.setInstall({});
    EXPECT_FALSE(summary.spinner()->isVisible());
    EXPECT_FALSE(summary.installButton()->isVisible());
}

// A size of 0 marks a pack as built in: its state text stays the same under the pointer and no
// removal is recorded for it.
TEST(LanguageSupportRowView, HoverOffersRemoveOnlyForADownloadedPack) {
    LanguageFixture f;
    struct Case {
        const char* name;
        std::int64_t size;
        QString resting;
        QString hovered;
    };
    const Case cases[] = {
        {"downloaded", 2'100'000, QStringLiteral("2.1 MB"), QStringLiteral("Remove")},
        {"built in", 0, QStringLiteral("Built in"), QStringLiteral("Built in")},
    };
    // Both rows share one fixture and one pack id, so removals add up over the loop. The single
    // "go" expected after it shows that the built in row asked for none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageSupportRow row(f, LanguageFixture::pack("go", "Go", true, c.size));
        row.show();
        EXPECT_TRUE(row.check()->isVisible());
        EXPECT_EQ(row.check()->toolTip(), QStringLiteral("Installed, version 1.2."));
        EXPECT_EQ(row.stateText(), c.resting);
        hover(&row, true);
        EXPECT_TRUE(row.isHovering());
        EXPECT_EQ(row.stateText(), c.hovered);
        // The button is pressed only where hover made it visible. The press records a removal but
        // gives the row no new pack, so the size text is back once the pointer leaves.
        if (row.actionButton()->isVisible()) QTest::mouseClick(row.actionButton(), Qt::LeftButton);
        hover(&row, false);
        EXPECT_EQ(row.stateText(), c.resting);
    }
    EXPECT_EQ(f.removals(), Ids{"go"});
}

TEST(LanguageSupportRowView, InstallMarksTheRowAsInstalling) {
    LanguageFixture f;
    LanguageSupportRow row(f, LanguageFixture::pack("lua", "Lua", false, 600'000));
    row.show();
    EXPECT_FALSE(row.check()->isVisible());
    // Sizes use decimal units: 600'000 bytes are 600.0 kB, where division by 1024 would give about
    // 585.9.
    EXPECT_EQ(row.stateText(), QStringLiteral("Install \u00B7 600.0 kB"));
    QTest::mouseClick(row.actionButton(), Qt::LeftButton);
    EXPECT_EQ(f.installs(), std::vector<Ids>{Ids{"lua"}});
    EXPECT_EQ(row.stateText(), QStringLiteral("Installing"));
    EXPECT_FALSE(row.actionButton()->isVisible());
    // Another pack in the same row starts without hover.
    hover(&row, true);
    // No leave event is sent between the two packs, so setPack itself has to clear the hover.
    // Otherwise the new pack would start with the hover text of the old one.
    row.setPack(LanguageFixture::pack("go", "Go", true));
    EXPECT_FALSE(row.isHovering());
}

TEST(PackInstallPromptView, InstallOrNotNowAndTheSpinnerWhileInstalling) {
    LanguageFixture f;
    // The prompt adds up the sizes of the packs it names: 1'000'000 + 500'000 bytes become the 1.5
    // MB in its note.
    f.packList = {LanguageFixture::pack("go", "Go", false, 1'000'000),
                  LanguageFixture::pack("lua", "Lua", false, 500'000)};
    PackInstallPrompt prompt(f, LanguageFixture::root("api"), {"go", "lua"});
    prompt.show();
    EXPECT_EQ(prompt.headline(), QStringLiteral("api uses Go, Lua"));
    EXPECT_TRUE(prompt.note().endsWith(QStringLiteral(" need language support (1.5 MB).")));
    EXPECT_TRUE(prompt.installButton()->prominent());
    QTest::mouseClick(prompt.notNowButton(), Qt::LeftButton);
    // A refusal is kept under the root's id, a colon and the pack ids joined by commas, so it
    // belongs to this root with this set of packs.
    EXPECT_EQ(f.declined(), (std::set<std::string>{"api:go,lua"}));

    // One of the prompt's two packs being installed is enough to replace both buttons with the
    // spinner.
    f.installingIds = {"lua"};
    f.touch();
    EXPECT_TRUE(prompt.showsInstalling());
    EXPECT_FALSE(prompt.installButton()->isVisible());
    EXPECT_FALSE(prompt.notNowButton()->isVisible());
    // With no install running the buttons return, which the click below needs. That click sends
    // both ids in one request, in the order the prompt was given them.
    f.installingIds.clear();
    f.touch();
    QTest::mouseClick(prompt.installButton(), Qt::LeftButton);
    EXPECT_EQ(f.installs(), (std::vector<Ids>{Ids{"go", "lua"}}));
    EXPECT_TRUE(prompt.showsInstalling());
}

TEST(PackInstallLinkView, EmptyShowsNothingAndAPressInstallsEveryPack) {
    LanguageFixture f;
    f.packList = {LanguageFixture::pack("go", "Go", false, 1'000'000)};
    // The host is declared before its two children, so they are destroyed first and detach from
    // it. In the reverse order the host would delete objects that live on the stack.
    QWidget host;
    PackInstallLink empty(f, {}, 11, &host);
    PackInstallLink link(f, {f.packList[0]}, 11, &host);
    host.show();
    // Showing a parent also shows its children, except those hidden explicitly, so the link
    // without packs must have hidden itself.
    EXPECT_FALSE(empty.isVisible());
    EXPECT_EQ(link.text(), QStringLiteral("Install Go"));
    EXPECT_TRUE(link.toolTip().endsWith(QStringLiteral(", 1.0 MB.")));
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(f.installs(), std::vector<Ids>{Ids{"go"}});
    EXPECT_TRUE(link.showsInstalling());
    EXPECT_EQ(link.text(), QStringLiteral("Installing Go\u2026"));
    // A press while the install is running must not send a second request; the count stays at 1.
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(f.installs().size(), 1u);
}

}  // namespace
}  // namespace tolvan::ui::testing

namespace tolvan::ui::testing {
namespace {

// The first status is written into the fixture, while the later ones come through the status loop
// from answers queued on the client. This covers the way from a failed read to the text in the
// row.
TEST(RootIndexSummaryView, ARootWhoseStatusReadFailedShowsUnknownWithTheError) {
    LanguageShellFixture f;
    f.rootList = {LanguageFixture::root("api")};
    SymbolStatus busy;
    busy.phase = SymbolPhase::Indexing;
    busy.indexed = 10;
    f.statuses["api"] = busy;
    f.touch();
    IndexStatusDetails details(f.shell(), &f.support());
    details.show();
    ASSERT_EQ(details.summaries().size(), 1u);
    EXPECT_FALSE(details.activityText().isEmpty());

    // The next read fails: the root is unknown, never "indexing" for ever.
    f.h.client->fail("symbolStatus", APIError("unreachable", "The box is not reachable."));
    f.h.run(f.support().statusLoop().refreshSymbolStatus(std::chrono::seconds(0)));
    ASSERT_EQ(details.summaries().size(), 1u);
    // The row is fetched again after the refresh instead of being kept from before it, so the test
    // holds even if the details build new rows.
    RootIndexSummary* row = details.summaries()[0];
    EXPECT_TRUE(row->phaseText().isEmpty());
    ASSERT_EQ(row->detailLines().size(), 2);
    // A failed read gives exactly two lines, the state first and the error's message second. The
    // old count of 10 files is no longer shown, and the activity text is empty too.
    EXPECT_EQ(row->detailLines()[0], QStringLiteral("Status unknown"));
    EXPECT_TRUE(row->detailLines()[1].contains(QStringLiteral("not reachable")));
    EXPECT_TRUE(details.activityText().isEmpty());

    // A good read brings the counts back.
    f.h.client->answer("symbolStatus", SymbolStatus{});
    f.h.run(f.support().statusLoop().refreshSymbolStatus(std::chrono::seconds(0)));
    EXPECT_FALSE(details.summaries()[0]->detailLines().contains(QStringLiteral("Status unknown")));
}

}  // namespace
}  // namespace tolvan::ui::testing
