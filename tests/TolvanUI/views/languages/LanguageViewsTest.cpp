// Root index summaries, pack rows, the install prompt card and link, over a
// fake language support, with synthetic events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "TolvanUI/views/design/MiniSpinner.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/languages/PackInstallLink.h"
#include "TolvanUI/views/languages/PackInstallPrompt.h"
#include "TolvanUI/views/languages/PackRow.h"
#include "TolvanUI/views/languages/RootIndexSummary.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/TolvanUI/support/FakeLanguageSupport.h"

namespace tolvan::ui::testing {
namespace {

using Ids = std::vector<std::string>;

void hover(QWidget* w, bool in) {
    if (in) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
}

TEST(RootIndexSummaryView, PhaseDetailsRebuildAndInstallFollowTheStatus) {
    FakeLanguageSupport f;
    f.rootList = {FakeLanguageSupport::root("api")};
    f.packList = {FakeLanguageSupport::pack("go", "Go", false, 1'000'000)};
    RootIndexSummary summary(f, f.rootList[0], {"go"});
    summary.show();
    // No status: the name and the Install button only.
    EXPECT_TRUE(summary.detailLines().isEmpty());
    EXPECT_FALSE(summary.rebuildButton()->isVisible());
    EXPECT_TRUE(summary.installButton()->isVisible());
    EXPECT_EQ(summary.installButton()->text(), QStringLiteral("Install \u00B7 1.0 MB"));
    EXPECT_EQ(summary.installButton()->toolTip(), QStringLiteral("Install Go."));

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

    f.statuses["api"].phase = SymbolPhase::Idle;
    f.touch();
    EXPECT_TRUE(summary.phaseText().isEmpty());
    ASSERT_TRUE(summary.rebuildButton()->isVisible());
    QTest::mouseClick(summary.rebuildButton(), Qt::LeftButton);
    EXPECT_EQ(f.rebuilds, Ids{"api"});

    QTest::mouseClick(summary.installButton(), Qt::LeftButton);
    EXPECT_EQ(f.installs, std::vector<Ids>{Ids{"go"}});
    // The install mark puts the spinner in place of the button.
    EXPECT_TRUE(summary.spinner()->isVisible());
    EXPECT_FALSE(summary.installButton()->isVisible());

    summary.setInstall({});
    EXPECT_FALSE(summary.spinner()->isVisible());
    EXPECT_FALSE(summary.installButton()->isVisible());
}

TEST(PackRowView, HoverOffersRemoveOnlyForADownloadedPack) {
    FakeLanguageSupport f;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackRow row(f, FakeLanguageSupport::pack("go", "Go", true, c.size));
        row.show();
        EXPECT_TRUE(row.check()->isVisible());
        EXPECT_EQ(row.check()->toolTip(), QStringLiteral("Installed, version 1.2."));
        EXPECT_EQ(row.stateText(), c.resting);
        hover(&row, true);
        EXPECT_TRUE(row.isHovering());
        EXPECT_EQ(row.stateText(), c.hovered);
        if (row.actionButton()->isVisible()) QTest::mouseClick(row.actionButton(), Qt::LeftButton);
        hover(&row, false);
        EXPECT_EQ(row.stateText(), c.resting);
    }
    EXPECT_EQ(f.removals, Ids{"go"});
}

TEST(PackRowView, InstallMarksTheRowAsInstalling) {
    FakeLanguageSupport f;
    PackRow row(f, FakeLanguageSupport::pack("lua", "Lua", false, 600'000));
    row.show();
    EXPECT_FALSE(row.check()->isVisible());
    EXPECT_EQ(row.stateText(), QStringLiteral("Install \u00B7 600.0 kB"));
    QTest::mouseClick(row.actionButton(), Qt::LeftButton);
    EXPECT_EQ(f.installs, std::vector<Ids>{Ids{"lua"}});
    EXPECT_EQ(row.stateText(), QStringLiteral("Installing"));
    EXPECT_FALSE(row.actionButton()->isVisible());
    // Another pack in the same row starts without hover.
    hover(&row, true);
    row.setPack(FakeLanguageSupport::pack("go", "Go", true));
    EXPECT_FALSE(row.isHovering());
}

TEST(PackInstallPromptView, InstallOrNotNowAndTheSpinnerWhileInstalling) {
    FakeLanguageSupport f;
    f.packList = {FakeLanguageSupport::pack("go", "Go", false, 1'000'000),
                  FakeLanguageSupport::pack("lua", "Lua", false, 500'000)};
    PackInstallPrompt prompt(f, FakeLanguageSupport::root("api"), {"go", "lua"});
    prompt.show();
    EXPECT_EQ(prompt.headline(), QStringLiteral("api uses Go, Lua"));
    EXPECT_TRUE(prompt.note().endsWith(QStringLiteral(" need language support (1.5 MB).")));
    EXPECT_TRUE(prompt.installButton()->prominent());
    QTest::mouseClick(prompt.notNowButton(), Qt::LeftButton);
    ASSERT_EQ(f.declines.size(), 1u);
    EXPECT_EQ(f.declines[0], (std::pair<std::string, Ids>{"api", {"go", "lua"}}));

    f.installingIds = {"lua"};
    f.touch();
    EXPECT_TRUE(prompt.showsInstalling());
    EXPECT_FALSE(prompt.installButton()->isVisible());
    EXPECT_FALSE(prompt.notNowButton()->isVisible());
    f.installingIds.clear();
    f.touch();
    QTest::mouseClick(prompt.installButton(), Qt::LeftButton);
    EXPECT_EQ(f.installs, (std::vector<Ids>{Ids{"go", "lua"}}));
    EXPECT_TRUE(prompt.showsInstalling());
}

TEST(PackInstallLinkView, EmptyShowsNothingAndAPressInstallsEveryPack) {
    FakeLanguageSupport f;
    f.packList = {FakeLanguageSupport::pack("go", "Go", false, 1'000'000)};
    QWidget host;
    PackInstallLink empty(f, {}, 11, &host);
    PackInstallLink link(f, {f.packList[0]}, 11, &host);
    host.show();
    EXPECT_FALSE(empty.isVisible());
    EXPECT_EQ(link.text(), QStringLiteral("Install Go"));
    EXPECT_TRUE(link.toolTip().endsWith(QStringLiteral(", 1.0 MB.")));
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(f.installs, std::vector<Ids>{Ids{"go"}});
    EXPECT_TRUE(link.showsInstalling());
    EXPECT_EQ(link.text(), QStringLiteral("Installing Go\u2026"));
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(f.installs.size(), 1u);
}

}  // namespace
}  // namespace tolvan::ui::testing
