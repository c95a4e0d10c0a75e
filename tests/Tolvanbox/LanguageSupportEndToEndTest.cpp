// The window's language support over the program's real in-process box: a
// folder of Go code joins the project, the window offers the go pack for it,
// installs it from the program's pack folder and follows the install until
// the box has indexed the folder with it.

#include "TolvanUI/models/languages/LanguageSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/languages/LanguageSupportRow.h"
#include "TolvanUI/views/languages/LanguageSupportSheet.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "Tolvanbox/WindowSession.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// The box registers installed grammars with the process's cache; no other
// test may see this one.
struct LanguageEndToEndGrammars {
    explicit LanguageEndToEndGrammars(std::string id = "go") : id_(std::move(id)) {
        GrammarCache::shared().remove(id_);
    }
    ~LanguageEndToEndGrammars() { GrammarCache::shared().remove(id_); }
    LanguageEndToEndGrammars(const LanguageEndToEndGrammars&) = delete;
    LanguageEndToEndGrammars& operator=(const LanguageEndToEndGrammars&) = delete;

private:
    std::string id_;
};

// The row of a pack in a Languages pane; null while the pane lists none.
LanguageSupportRow* languageEndToEndRow(const LanguageSupportSheet& pane, const std::string& id) {
    for (LanguageSupportRow* row : pane.packRows())
        if (row->pack().id == id) return row;
    return nullptr;
}

TEST(LanguageSupportEndToEnd, TheWindowInstallsTheSuggestedPackAndSeesTheRootIndexedWithIt) {
    LanguageEndToEndGrammars grammars;
    tolvan::testing::TempDir dir;
    const auto code = dir.path() / "service";
    std::filesystem::create_directories(code);
    std::ofstream(code / "main.go") << "package main\n\nfunc helper() int { return 1 }\n\nfunc main() { helper() }\n";
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    LanguageSupport& languages = model.languages();
    languages.setPolls(std::make_shared<SymbolStatusPolls>());

    ASSERT_TRUE(run.addFolder(code));
    const FileRoot root = model.projectList().roots().front();

    languages.statusLoop().start();
    ASSERT_TRUE(eventually([&] { return !model.files().packs().empty(); }));
    ASSERT_TRUE(languages.languagePack("go"));
    EXPECT_FALSE(languages.languagePack("go")->installed);
    // The box walks the folder and counts the Go file as lacking a pack.
    ASSERT_TRUE(eventually([&] { return languages.packPrompt(root).has_value(); }));
    const PackPrompt prompt = *languages.packPrompt(root);
    EXPECT_NE(std::find(prompt.ids.begin(), prompt.ids.end(), "go"), prompt.ids.end());
    EXPECT_EQ(languages.missingPackExtension(root.id, "main.go"), "go");

    languages.installLanguagePacks({"go"});
    EXPECT_TRUE(languages.isInstallingPack("go"));
    ASSERT_TRUE(eventually([&] { return !languages.installWatch() && model.banners().banner().has_value(); }));
    EXPECT_TRUE(model.banners().banner()->startsWith(QStringLiteral("Go")));
    EXPECT_TRUE(languages.languagePack("go")->installed);
    const SymbolStatus& status = model.files().symbolStatus().at(root.id);
    EXPECT_NE(std::find(status.packs.begin(), status.packs.end(), "go"), status.packs.end());
    EXPECT_FALSE(status.missing.contains("go"));
    EXPECT_FALSE(languages.packPrompt(root));
    EXPECT_FALSE(languages.isInstallingPack("go"));
    languages.statusLoop().stop();
    // The window and its model go before the shell and the box they use.
    delete window;
}

// Two project windows of one box, the Languages pane built for the first
// (Settings builds it for the window that was in front): a pack installed
// through the second window's pane shows as installed in the first one's,
// without Settings being opened again.
TEST(LanguageSupportEndToEnd, APackInstalledThroughOneWindowShowsInstalledInTheOthersPane) {
    LanguageEndToEndGrammars grammars("lua");
    tolvan::testing::TempDir dir;
    ShellWindow run(dir.path() / "data");
    ASSERT_TRUE(run.loaded());
    ProjectWindow* secondWindow = run.shell.openProjectWindow();
    auto* secondSession = secondWindow->findChild<WindowSession*>();
    ASSERT_NE(secondSession, nullptr);
    ASSERT_TRUE(eventually([&] { return secondSession->isLoaded(); }));
    AppModel& first = run.model();
    AppModel& second = secondSession->model();
    // One box, one shared poll, as the process's windows have.
    const auto polls = std::make_shared<SymbolStatusPolls>();
    first.languages().setPolls(polls);
    second.languages().setPolls(polls);

    LanguageSupportSheet pane(first.languages(), true);
    LanguageSupportSheet through(second.languages(), true);
    for (LanguageSupportSheet* sheet : {&pane, &through}) {
        sheet->resize(560, 640);
        sheet->show();
    }
    ASSERT_TRUE(eventually([&] { return languageEndToEndRow(pane, "lua") && languageEndToEndRow(through, "lua"); }));
    ASSERT_FALSE(languageEndToEndRow(pane, "lua")->pack().installed);
    EXPECT_TRUE(languageEndToEndRow(pane, "lua")->stateText().startsWith(QStringLiteral("Install \u00B7 ")));

    QTest::mouseClick(languageEndToEndRow(through, "lua")->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return languageEndToEndRow(through, "lua")->pack().installed; }));
    ASSERT_TRUE(eventually([&] { return languageEndToEndRow(pane, "lua")->pack().installed; }, 10'000));
    LanguageSupportRow* row = languageEndToEndRow(pane, "lua");
    EXPECT_TRUE(row->check()->isVisible());
    EXPECT_FALSE(row->stateText().startsWith(QStringLiteral("Install")));
    // As a person reads the row in the first window's pane, in both looks.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    for (const auto& shot : ui::testing::shootBothLooks(*row, QStringLiteral("languages-pane"),
                                                        QStringLiteral("installed-elsewhere"), settle)) {
        const QStringList lines = shot.lines(row, row);
        ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Lua .lua "))) << lines[0].toStdString();
        EXPECT_FALSE(lines[0].contains(QStringLiteral("Install"))) << lines[0].toStdString();
    }
    // The panes go first, then the windows with the shell.
}

}  // namespace
}  // namespace tolvan::ui
