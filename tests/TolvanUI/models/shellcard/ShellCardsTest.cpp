#include "TolvanUI/models/shellcard/ShellCards.h"

#include <gtest/gtest.h>

#include <QPointer>

#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellPickerModel.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui {
namespace {

// The shell cards over the workspace areas and the compose stacks, made and
// tied to the card factory as the window does; the accessors are named as
// the window's. GUI thread only.
class ShellWindow {
public:
    explicit ShellWindow(testing::BoxHarness& h) : h_(h), areas_(h) {
        compose_ = std::make_unique<ComposeStacks>(areas_.projectList(), areas_.banners(), areas_.workspace(),
                                                   areas_.areas().connectionSchemas(), areas_.areas().calls(), h.clock);
        shells_ = std::make_unique<ShellCards>(*compose_, areas_.projectList(), areas_.git(), areas_.workspace(),
                                               areas_.banners(), areas_.areas().calls(), h.clock, *h.prefs,
                                               QStringLiteral("this computer"));
        areas_.cardFactory().setCardBuilder(
            CardBody::Kind::Shell, [shells = QPointer<ShellCards>(shells_.get())](const CardBody& body) {
                return shells ? shells->makeStoredCard(body) : std::unique_ptr<CardModel>();
            });
    }

    testing::WorkspaceAreas& areas() { return areas_; }
    ProjectList& projectList() const { return areas_.projectList(); }
    const ProjectScope& scope() const { return areas_.scope(); }
    Banners& banners() const { return areas_.banners(); }
    Workspace& workspace() const { return areas_.workspace(); }
    GitState& git() const { return areas_.git(); }
    Clock& clock() const { return h_.clock; }
    ComposeStacks& compose() const { return *compose_; }
    ShellCards& shellCards() const { return *shells_; }
    std::unique_ptr<CardModel> makeCardModel(const CardBody& body) const {
        return areas_.cardFactory().makeCardModel(body);
    }

private:
    testing::BoxHarness& h_;
    mutable testing::WorkspaceAreas areas_;
    std::unique_ptr<ComposeStacks> compose_;
    std::unique_ptr<ShellCards> shells_;  // goes before the compose area it serves
};

FileEntry shellCardsTestFile(const std::string& name) {
    FileEntry entry;
    entry.name = name;
    entry.path = name;
    return entry;
}

FileContent shellCardsTestText(const std::string& path, std::string text) {
    FileContent content;
    content.root = "web";
    content.path = path;
    content.text = std::move(text);
    return content;
}

class ShellCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.seedShop();
        h.box->projects[0].folders = {"web", "api"};
        model = std::make_unique<ShellWindow>(h);
        model->projectList().setOwnBox(true);
        model->areas().open();
        model->projectList().setAllRoots(
            {FileRoot{"web", "Web", "/work/web", false}, FileRoot{"api", "API", "/work/api", false}});
        h.client->clearCalls();
    }
    ShellCards& shells() const { return model->shellCards(); }

    testing::BoxHarness h;
    std::unique_ptr<ShellWindow> model;
};

TEST_F(ShellCardsTest, NamesThePlacesACardRunsIn) {
    const std::vector<ShellTarget> expected = {{"web", QStringLiteral("Web")}, {"api", QStringLiteral("API")}};
    EXPECT_EQ(shells().shellTargets(), expected);
    EXPECT_EQ(shells().shellTargetLabel("web", std::string("pkg")), QStringLiteral("Web / pkg"));
    EXPECT_EQ(shells().shellTargetLabel("web", std::string()), QStringLiteral("Web"));
    EXPECT_EQ(shells().shellTargetPath("api", std::string("src")), QStringLiteral("/work/api/src"));
    EXPECT_EQ(shells().shellTargetName("gone"), QStringLiteral("gone"));
    EXPECT_TRUE(shells().shellAllowed("web"));
}

// A worktree's card runs in the worktree's folder (the box resolves the id
// itself), so until the worktree has loaded its texts name the id, never the
// repository's root that shares its prefix.
TEST_F(ShellCardsTest, AWorktreeNotLoadedYetIsNotNamedAfterItsRepository) {
    model->projectList().setAllRoots({FileRoot{"web", "Web", "/work/web", true}});
    EXPECT_EQ(shells().shellTargetPath("web--feature", std::nullopt), QStringLiteral("web--feature"));
    EXPECT_EQ(shells().shellTargetLabel("web--feature", std::string("src")), QStringLiteral("web--feature / src"));
    EXPECT_EQ(shells().shellRootLabel("web--feature"), QStringLiteral("web--feature"));

    GitWorktree main{.id = "web", .repo = "web", .name = "web", .path = "/work/web", .isMain = true};
    GitWorktree feature{.id = "web--feature", .repo = "web", .name = "web-feature", .path = "/work/web-feature"};
    model->git().setWorktrees("web", {main, feature});
    EXPECT_EQ(shells().shellTargetPath("web--feature", std::string("src")), QStringLiteral("/work/web-feature/src"));
    EXPECT_EQ(shells().shellTargetLabel("web--feature", std::nullopt), QStringLiteral("web-feature"));
    EXPECT_EQ(shells().shellRootLabel("web--feature"), QStringLiteral("web-feature"));
    EXPECT_EQ(shells().shellRootLabel("web"), QStringLiteral("Web"));
}

TEST_F(ShellCardsTest, NewShellCardOpensInTheDefaultRootTypedHere) {
    // What the window's New Shell command asks for (its test runs the command).
    ASSERT_TRUE(shells().openShellCard(std::nullopt, std::string()));
    const auto focused = model->workspace().focusedCard();
    ASSERT_TRUE(focused);
    auto* shell = dynamic_cast<ShellCardModel*>(&focused->model());
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->rootID(), "web");
    EXPECT_TRUE(shell->wantsFocus());
    EXPECT_TRUE(shell->trust().typedHere);
    EXPECT_EQ(shell->approvals().key(), QStringLiteral("shell.approved.local"));
    // The focused shell card's root is the next one's.
    shell->chooseRoot("api");
    auto next = shells().openShellCard(std::nullopt, "ls");
    ASSERT_TRUE(next);
    EXPECT_EQ(dynamic_cast<ShellCardModel&>(next->model()).rootID(), "api");
}

TEST_F(ShellCardsTest, AFilesScriptRunsInItsFolderNextToItsCard) {
    auto fileCard = std::make_shared<WorkspaceCard>(
        Uuid::random(), std::make_unique<FileCardModel>(h.calls(), h.clock, "web", "pkg/package.json"), std::nullopt,
        Timestamp(), false, std::nullopt);
    model->workspace().insert(fileCard);
    auto* file = dynamic_cast<FileCardModel*>(&fileCard->model());
    ASSERT_TRUE(file);
    h.client->clearCalls();
    const auto card = shells().runFileScript(*file, "npm run test");
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->origin());
    EXPECT_EQ(card->origin()->card, fileCard->id());
    EXPECT_EQ(card->origin()->label, "From package.json");
    EXPECT_EQ(model->workspace().focusedId(), card->id());
    const auto& shell = dynamic_cast<ShellCardModel&>(card->model());
    EXPECT_EQ(shell.dir(), std::optional<std::string>("pkg"));
    EXPECT_FALSE(shell.wantsFocus());
    h.drain();
    const auto starts = h.client->calls("startShellRun");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args[0]["dir"], "pkg");
    EXPECT_EQ(starts[0].args[0]["command"], "npm run test");
    // Where shell commands are off, nothing opens and the banner says why.
    model->projectList().setOwnBox(false);
    EXPECT_FALSE(shells().runFileScript(*file, "ls"));
    ASSERT_TRUE(model->banners().banner());
    EXPECT_TRUE(model->banners().banner()->startsWith(QStringLiteral("Shell commands from this device are off")));
}

TEST_F(ShellCardsTest, TheComposeExecLineFollowsTheServicesMounts) {
    ComposeServiceStatus app;
    app.name = "app";
    app.state = ComposeState::Running;
    app.mounts = {ComposeMount{"/work/web", "/srv", false}};
    ComposeServiceStatus db;
    db.name = "db";
    db.state = ComposeState::Exited;
    ComposeStatus status;
    status.root = "web";
    status.path = "/work/web";
    status.files = {"compose.yaml"};
    status.services = {app, db};
    h.client->answer("composeStacks", status);
    h.run(model->compose().load("web"));
    auto card = shells().makeCard("web", "  php artisan test ");
    EXPECT_FALSE(shells().whatRuns(*card));
    struct Case {
        const char* name;
        std::optional<std::string> dir;
        std::string service;
        std::string command;
        const char* line;
    };
    const Case cases[] = {
        {"a mounted folder gives -w", std::string("src"), "app", "php artisan test",
         "docker compose exec -T -w /srv/src app sh -lc 'php artisan test'"},
        {"no mount covers it", std::nullopt, "db", "psql", "docker compose exec -T db sh -lc psql"},
        {"an empty command", std::nullopt, "app", " ", "docker compose exec -T -w /srv app sh -lc '\u2026'"},
        {"a service the stack lacks", std::nullopt, "cache", "ls", "docker compose exec -T cache sh -lc ls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card->fill(c.command, std::nullopt, c.dir, c.service);
        ASSERT_TRUE(shells().whatRuns(*card));
        EXPECT_EQ(*shells().whatRuns(*card), QString::fromUtf8(c.line));
    }
    card->fill("ls", std::nullopt, std::nullopt, std::string("db"));
    EXPECT_EQ(shells().serviceLabel(*card), QStringLiteral("db \u00b7 exited"));
    EXPECT_TRUE(shells().explanation(*card).front().endsWith(
        QStringLiteral(" runs it inside the compose service db of Web, through sh -lc.")));
    card->chooseService(std::nullopt);
    EXPECT_EQ(shells().serviceLabel(*card), QStringLiteral("This Computer"));
}

TEST_F(ShellCardsTest, AScriptSectionSaysWhereItsScriptsRun) {
    ShellPickerModel picker(model->shellCards(), model->compose(), model->scope(), model->clock(), "web", std::nullopt);
    EXPECT_FALSE(picker.placeMenu("npm"));  // no compose stack known
    ComposeServiceStatus node;
    node.name = "node";
    node.state = ComposeState::Running;
    ComposeStatus status;
    status.root = "web";
    status.files = {"compose.yaml"};
    status.services = {node};
    h.client->answer("composeStacks", status);
    h.run(model->compose().load("web"));
    const auto menu = picker.placeMenu("npm");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->label, QStringLiteral("Runs on this computer"));
    EXPECT_FALSE(menu->inService);
    ASSERT_EQ(menu->entries.size(), 2u);
    EXPECT_TRUE(menu->entries[0].current);
    EXPECT_FALSE(menu->entries[0].service);
    EXPECT_EQ(menu->entries[1].service, std::optional<std::string>("node"));
    EXPECT_TRUE(menu->entries[1].title.endsWith(QStringLiteral(" in node")));
    EXPECT_FALSE(picker.placeMenu(""));  // recent commands have none
}

TEST_F(ShellCardsTest, AManifestsTasksGetRunMarksOnTheirLines) {
    const auto runs =
        shells().gutterRuns("web", "pkg/Makefile", QStringLiteral("build:\n\tcc main.c\n\ntest: build\n\t./t\n"));
    ASSERT_TRUE(runs);
    ASSERT_EQ(runs->lines.size(), 2u);
    EXPECT_TRUE(runs->lines.at(1).contains(QStringLiteral("build")));
    EXPECT_TRUE(runs->lines.at(4).contains(QStringLiteral("test")));
    EXPECT_FALSE(runs->off);
    EXPECT_FALSE(shells().gutterRuns("web", "notes.txt", QStringLiteral("build:\n")));
    EXPECT_FALSE(shells().gutterRuns("web", "Makefile", QString()));
    model->projectList().setOwnBox(false);
    const auto off = shells().gutterRuns("web", "Makefile", QStringLiteral("build:\n\tcc\n"));
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->off);
}

TEST_F(ShellCardsTest, WithoutARootNoCardOpens) {
    model->projectList().setAllRoots({});
    EXPECT_FALSE(shells().openShellCard(std::nullopt, ""));
    ASSERT_TRUE(model->banners().banner());
    EXPECT_EQ(*model->banners().banner(),
              QStringLiteral("A shell command runs in a repo or folder. Add one to the project first."));
}

TEST_F(ShellCardsTest, StoredShellCardsComeBackAsShellCardsNotTypedHere) {
    CardBody body;
    body.value = CardBody::Shell{"web", "make", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt};
    auto made = model->makeCardModel(body);
    auto* shell = dynamic_cast<ShellCardModel*>(made.get());
    ASSERT_TRUE(shell);
    EXPECT_FALSE(shell->trust().typedHere);
    EXPECT_TRUE(shell->needsConfirmation());
}

TEST_F(ShellCardsTest, ApprovalsOfAnotherBoxFollowItsIdentityNotItsName) {
    model->projectList().setOwnBox(false);
    EXPECT_TRUE(shells().approvalStore().key().isEmpty());
    shells().setBoxIdentity(QStringLiteral("9c1f"));
    EXPECT_EQ(shells().approvalStore().key(), QStringLiteral("shell.approved.9c1f"));
    model->projectList().setOwnBox(true);
    EXPECT_EQ(shells().approvalStore().key(), QStringLiteral("shell.approved.local"));
}

TEST_F(ShellCardsTest, ProjectScriptsComeFromTheFolderAndRecentFromTheBox) {
    h.client->answer("listFiles",
                     std::vector<FileEntry>{shellCardsTestFile("package.json"), shellCardsTestFile("README.md")});
    h.client->answer("readFile",
                     shellCardsTestText("pkg/package.json", R"({"scripts": {"test": "jest", "build": "tsc"}})"));
    ShellRecentEntry recent;
    recent.root = "web";
    recent.command = "make";
    h.client->answer("shellRecent", std::vector<ShellRecentEntry>{recent});
    const ShellScripts found = h.run(shells().readProjectScripts("web", std::string("pkg")));
    ASSERT_EQ(found.recent.size(), 1u);
    ASSERT_EQ(found.scripts.size(), 2u);
    const auto reads = h.client->calls("readFile");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].args[1], "pkg/package.json");
    const auto asked = h.client->calls("shellRecent");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].args[0], nlohmann::json({"web", "api"}));

    h.client->fail("listFiles", tolvan::testing::FakeFailure::Transport);
    h.client->answer("shellRecent", std::vector<ShellRecentEntry>{recent});
    const ShellScripts none = h.run(shells().readProjectScripts("web", std::nullopt));
    EXPECT_TRUE(none.scripts.empty());
    EXPECT_EQ(none.recent.size(), 1u);
}

TEST_F(ShellCardsTest, OnlyThePickersNewestLoadFillsIt) {
    ShellRecentEntry older;
    older.root = "web";
    older.command = "from the old folder";
    ShellRecentEntry newer;
    newer.root = "web";
    newer.command = "from the new folder";
    h.client->answer("shellRecent", std::vector<ShellRecentEntry>{older});
    h.client->answer("shellRecent", std::vector<ShellRecentEntry>{newer});
    h.client->deferNext("shellRecent", 2);
    ShellPickerModel picker(model->shellCards(), model->compose(), model->scope(), model->clock(), "web", std::nullopt);
    EXPECT_EQ(picker.emptyText(), QStringLiteral("Loading\u2026"));
    auto first = picker.load();
    h.drain();
    picker.setPlace("web", std::string("pkg"));
    h.drain();
    ASSERT_EQ(h.client->waiting("shellRecent"), 2u);
    // The answer for the folder the picker left is dropped.
    h.client->releaseAll();
    h.drain();
    ASSERT_TRUE(picker.loaded());
    ASSERT_EQ(picker.items().size(), 1u);
    EXPECT_EQ(picker.items()[0].command, "from the new folder");
}

TEST_F(ShellCardsTest, PickerMatchesCommandsAndSectionsAndPicksTheSelection) {
    ShellRecentEntry recent;
    recent.root = "api";
    recent.dir = "src";
    recent.service = "php";
    recent.command = "composer test";
    h.client->answer("shellRecent", std::vector<ShellRecentEntry>{recent});
    h.client->answer("listFiles", std::vector<FileEntry>{shellCardsTestFile("package.json")});
    h.client->answer("readFile", shellCardsTestText("package.json", R"({"scripts": {"lint": "eslint ."}})"));
    ShellPickerModel picker(model->shellCards(), model->compose(), model->scope(), model->clock(), "web", std::nullopt);
    h.run(picker.load());
    ASSERT_EQ(picker.items().size(), 2u);
    EXPECT_TRUE(picker.items()[0].detail.startsWith(QStringLiteral("API / src \u00b7 in php \u00b7 ")));
    struct Case {
        const char* search;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"", {"composer test", picker.items()[1].command}},
        {"  RECENT\t", {"composer test"}},
        {"lint", {picker.items()[1].command}},
        {"nothing like it", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        picker.setSearch(QString::fromUtf8(c.search));
        std::vector<std::string> commands;
        for (const auto& item : picker.shown()) commands.push_back(item.command);
        EXPECT_EQ(commands, c.commands);
    }
    EXPECT_EQ(picker.emptyText(), QStringLiteral("Nothing matches."));
    EXPECT_FALSE(picker.moveSelection(1));
    picker.setSearch(QString());
    EXPECT_TRUE(picker.moveSelection(5));
    EXPECT_EQ(picker.selected(), 1);
    picker.setSelected(0);
    const auto choice = picker.chooseSelected();
    ASSERT_TRUE(choice);
    EXPECT_EQ(*choice,
              (ShellPickerModel::Choice{"composer test", std::string("api"), std::string("src"), std::string("php")}));
}

}  // namespace
}  // namespace tolvan::ui
