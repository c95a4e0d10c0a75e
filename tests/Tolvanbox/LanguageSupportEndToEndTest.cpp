// The window's language support over the program's real in-process box: a
// folder of Go code joins the project, the window offers the go pack for it,
// installs it from the program's pack folder and follows the install until
// the box has indexed the folder with it.

#include "TolvanUI/models/languages/LanguageSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// The box registers installed grammars with the process's cache; no other
// test may see this one.
struct LanguageEndToEndGrammars {
    LanguageEndToEndGrammars() { GrammarCache::shared().remove("go"); }
    ~LanguageEndToEndGrammars() { GrammarCache::shared().remove("go"); }
};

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

}  // namespace
}  // namespace tolvan::ui
