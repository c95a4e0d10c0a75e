/*
 * Checks how a command id becomes a call on the window. A fake window writes each step it is asked
 * for into a log, and its fields set what it answers, so a test can compare the whole log with the
 * steps expected. The tests cover the commands that act, those refused because there is nothing to
 * act on, those left to the views, and the difference between a key and a menu item. Each case
 * gets a new window, as the log only grows.
 */
#include "TolvanUI/models/keys/CommandDispatcher.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "TolvanCore/workspace/KeyCommands.h"
#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/keys/CommandWindow.h"

namespace tolvan::ui {
namespace {

// Records every step asked of it; its answers are set by the test.
struct FakeCommandWindow : CommandWindow {
    QStringList log;
    // The answers below describe a window where the commands can act, so a test changes just the
    // one it wants refused. The Stack tab is the exception: it is not in tabs until a test adds
    // it.
    bool hasPath = true;
    bool palette = false;
    bool find = false;
    std::vector<SidebarTab> tabs{SidebarTab::Git, SidebarTab::Files, SidebarTab::Db};
    bool gitAllowed = true;
    std::optional<CheckoutRef> target = CheckoutRef{"shop--wt", "wt"};

    void note(const QString& step) { log << step; }
    void newSQLCard() override { note("newSQL"); }
    // The step holds the kind's word from the card table, so card.newNote is logged as "add NOTE".
    void addCard(CardKind kind) override { note(QStringLiteral("add ") + QString::fromLatin1(cardKindRow(kind).word)); }
    void newShellCard() override { note("newShell"); }
    void reopenClosedCard() override { note("reopen"); }
    void toggleFlag() override { note("flag"); }
    // The step is logged before the answer is given, so a refused copy still leaves "copyPath" in
    // the log.
    bool copyActiveCardPath() override {
        note("copyPath");
        return hasPath;
    }
    void toggleFocusMode() override { note("focusMode"); }
    void toggleSplit() override { note("split"); }
    void toggleRail() override { note("rail"); }
    void stepCard(int by) override { note(QStringLiteral("step %1").arg(by)); }
    void newWorkspace() override { note("newWorkspace"); }
    bool paletteOpen() const override { return palette; }
    void closePalette() override { note("closePalette"); }
    void openPalette(const QString& seed) override { note("palette " + seed); }
    bool findOpen() const override { return find; }
    void closeFind() override { note("closeFind"); }
    void openFind() override { note("openFind"); }
    void openCardSwitcher(int step) override { note(QStringLiteral("switcher %1").arg(step)); }
    void goBack() override { note("back"); }
    void goForward() override { note("forward"); }
    void goToDefinition() override { note("definition"); }
    std::vector<SidebarTab> offeredTabs() const override { return tabs; }
    // Logs the tab's numeric value, so the expected steps depend on the order of the enum: Git 0,
    // Files 1, Db 2, Stack 3. Reordering it would break these tests.
    void setSidebarTab(SidebarTab tab) override { note(QStringLiteral("tab %1").arg(static_cast<int>(tab))); }
    void tell(const QString& notice) override { note("tell " + notice); }
    bool gitWritesAllowed() const override { return gitAllowed; }
    std::optional<CheckoutRef> gitTarget() const override { return target; }
    // "git.pull" notes "pull <checkout>".
    void runGitAction(const GitActionRow& row, const std::string& c) override {
        // mid(4) cuts off the four characters of "git.", so the step reads right only for commands
        // with that prefix.
        note(QString::fromLatin1(row.look.command).mid(4) + " " + QString::fromStdString(c));
    }
    void openShortcuts() override { note("shortcuts"); }
};

TEST(CommandDispatcher, EachAppCommandRunsItsStep) {
    const struct Case {
        const char* id;
        const char* step;
    } cases[] = {
        // clang-format off
        {"card.newSQL", "newSQL"},       {"card.newNote", "add NOTE"},     {"card.newShell", "newShell"},
        {"card.reopen", "reopen"},       {"card.flag", "flag"},             {"card.copyPath", "copyPath"},
        {"card.focusStack", "focusMode"}, {"card.split", "split"},          {"view.rail", "rail"},
        {"card.next", "step 1"},         {"card.previous", "step -1"},      {"workspace.new", "newWorkspace"},
        {"go.search", "palette "},       {"go.actions", "palette >"},       {"go.file", "palette /"},
        {"go.symbol", "palette *"},      {"go.table", "palette @"},         {"go.branch", "palette :"},
        {"go.findInFiles", "openFind"},  {"go.recent", "switcher 1"},       {"go.recentBack", "switcher -1"},
        {"go.back", "back"},             {"go.forward", "forward"},         {"go.definition", "definition"},
        {"sidebar.repos", "tab 0"},      {"sidebar.files", "tab 1"},        {"sidebar.connections", "tab 2"},
        {"git.changes", "changes shop--wt"}, {"git.pull", "pull shop--wt"}, {"git.push", "push shop--wt"},
        {"git.fetch", "fetch shop--wt"}, {"app.shortcuts", "shortcuts"},
        // clang-format on
    };
    // The palette commands differ only in the text they open it with. go.search gives none, which
    // is why its step ends in a space, while the others give one leading character such as / for
    // files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        FakeCommandWindow window;
        EXPECT_TRUE(CommandDispatcher::run(QString::fromLatin1(c.id), window));
        // The whole log is compared, so a command that did its step twice or added another one
        // would fail too.
        EXPECT_EQ(window.log, QStringList{QString::fromLatin1(c.step)});
    }
}

TEST(CommandDispatcher, RefusesWhatFindsNothingToActOn) {
    const struct Case {
        const char* name;
        const char* id;
        // Left empty when the fake window already lacks what the command needs; an empty
        // std::function throws if called, hence the test before the call.
        std::function<void(FakeCommandWindow&)> setUp;
    } cases[] = {
        {"no path to copy", "card.copyPath", [](FakeCommandWindow& w) { w.hasPath = false; }},
        {"no stacks", "sidebar.stack", {}},
        {"git writes off", "git.pull", [](FakeCommandWindow& w) { w.gitAllowed = false; }},
        {"git writes off for changes", "git.changes", [](FakeCommandWindow& w) { w.gitAllowed = false; }},
        {"no repository", "git.fetch", [](FakeCommandWindow& w) { w.target.reset(); }},
        {"an unknown id", "card.nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCommandWindow window;
        if (c.setUp) c.setUp(window);
        // A false answer tells the caller that nothing was done.
        EXPECT_FALSE(CommandDispatcher::run(QString::fromLatin1(c.id), window));
        // Only Copy Path tried, and the Stack tab says why it is missing:
        // nothing ran.
        for (const QString& step : window.log)
            EXPECT_TRUE(step == "copyPath" || step == QStringLiteral("tell ") + CommandDispatcher::kNoStackTab)
                << step.toStdString();
    }
    // The loop above accepts the notice but would also pass with an empty log, so the notice
    // itself is checked here.
    FakeCommandWindow bare;
    EXPECT_FALSE(CommandDispatcher::run(QStringLiteral("sidebar.stack"), bare));
    EXPECT_EQ(bare.log, QStringList{QStringLiteral("tell ") + CommandDispatcher::kNoStackTab});
    FakeCommandWindow stacked;
    // With the tab on offer, the same command succeeds and gives no notice, which shows that the
    // refusal comes from offeredTabs alone.
    stacked.tabs.push_back(SidebarTab::Stack);
    EXPECT_TRUE(CommandDispatcher::run(QStringLiteral("sidebar.stack"), stacked));
    EXPECT_EQ(stacked.log, QStringList{"tab 3"});
}

TEST(CommandDispatcher, EditorAndCardCommandsAreTheirViewsOwn) {
    for (const KeyCommand& command : KeyCommands::all()) {
        SCOPED_TRACE(command.id);
        const QString id = QString::fromStdString(command.id);
        // Goes through the full command list, so a new command is checked here without a new case:
        // it must be dispatched exactly when its scope is App.
        EXPECT_EQ(CommandDispatcher::dispatches(id), command.scope == KeyScope::App);
        if (command.scope == KeyScope::App) continue;
        FakeCommandWindow window;
        // An editor or card command is turned down without touching the window, so its view can
        // still handle it.
        EXPECT_FALSE(CommandDispatcher::run(id, window));
        EXPECT_TRUE(window.log.isEmpty());
    }
}

// A key toggles the palette and find in files; a menu item only opens them.
TEST(CommandDispatcher, KeysToggleMenusOpen) {
    // Only a second go.search key closes the open palette. go.file pressed while it is open gives
    // it a new start text instead, so the user can switch from one search to another without
    // closing it first.
    const struct Case {
        const char* id;
        CommandDispatcher::Origin origin;
        bool open;
        const char* step;
    } cases[] = {
        {"go.search", CommandDispatcher::Origin::Key, true, "closePalette"},
        {"go.search", CommandDispatcher::Origin::Menu, true, "palette "},
        {"go.file", CommandDispatcher::Origin::Key, true, "palette /"},
        {"go.findInFiles", CommandDispatcher::Origin::Key, true, "closeFind"},
        {"go.findInFiles", CommandDispatcher::Origin::Menu, true, "openFind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.origin == CommandDispatcher::Origin::Key ? " key" : " menu"));
        FakeCommandWindow window;
        // Both flags are set, so each command finds its own panel open; the one it does not
        // concern must not change the step.
        window.palette = window.find = c.open;
        EXPECT_TRUE(CommandDispatcher::run(QString::fromLatin1(c.id), window, c.origin));
        EXPECT_EQ(window.log, QStringList{QString::fromLatin1(c.step)});
    }
}

}  // namespace
}  // namespace tolvan::ui
