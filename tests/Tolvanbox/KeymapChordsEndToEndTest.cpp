// Every chord of the keymap, and the fixed card keys Ctrl+1 to Ctrl+9,
// pressed in a real project window over the program's in-process box with
// the focus in each kind of widget a working day puts it in: a file's
// editor, a SQL editor and its card's result grid, the sidebar's tree, a
// table's grid, the palette's field, a log's list, the changes card's file
// list and a shell card's output. An app command runs on the window and the
// widget never sees its key; a card's own command runs with the focus in
// its card (of the commands sharing a chord, the one of the card with the
// focus); an editor's command, and a command that finds nothing to act on,
// leave the key to the widget. A chord that neither runs a command nor
// reaches the widget fails its row. One window serves every row: each row
// puts back what its command changed.

#include "TolvanCore/workspace/Keymap.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/workspace/KeyCommands.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/diff/DiffCommitBox.h"
#include "TolvanUI/models/diff/DiffFileLoads.h"
#include "TolvanUI/models/diff/DiffStaging.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryRun.h"
#include "TolvanUI/models/query/QueryText.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceClosing.h"
#include "TolvanUI/views/changes/FileListRows.h"
#include "TolvanUI/views/changes/FileListView.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/diff/CommitBox.h"
#include "TolvanUI/views/diff/DiffCardHeader.h"
#include "TolvanUI/views/diff/DiffCardView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/log/LogCardView.h"
#include "TolvanUI/views/palette/CommandPaletteView.h"
#include "TolvanUI/views/palette/PanelSearchField.h"
#include "TolvanUI/views/query/HistoryPanel.h"
#include "TolvanUI/views/query/QueryCardView.h"
#include "TolvanUI/views/query/QueryResultArea.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/shellcard/ShellCardView.h"
#include "TolvanUI/views/shellcard/ShellLinesView.h"
#include "TolvanUI/views/shellcard/ShellOutputArea.h"
#include "TolvanUI/views/sidebar/SidebarTree.h"
#include "TolvanUI/views/table/TableCardRows.h"
#include "TolvanUI/views/table/TableCardView.h"
#include "TolvanUI/views/workspace/CardView.h"
#include "TolvanUI/views/workspace/WorkspaceView.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/BoxConnections.h"
#include "tests/support/GitSandbox.h"
#include "tests/support/SQLiteFile.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// A key press as an X11 keyboard with a US layout sends it: Shift names the
// shifted character ("}" for Shift+]).
struct KeymapChordsPress {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
};

std::optional<KeymapChordsPress> keymapChordsPress(const KeyChord& chord) {
    KeymapChordsPress press;
    const KeyModifiers m = chord.modifiers;
    if (m.contains(KeyModifier::Command)) press.modifiers |= Qt::ControlModifier;
    if (m.contains(KeyModifier::Option)) press.modifiers |= Qt::AltModifier;
    if (m.contains(KeyModifier::Control)) press.modifiers |= Qt::MetaModifier;
    const bool shift = m.contains(KeyModifier::Shift);
    if (shift) press.modifiers |= Qt::ShiftModifier;
    static const std::map<std::string, Qt::Key, std::less<>> named = {
        {"return", Qt::Key_Return}, {"escape", Qt::Key_Escape}, {"tab", Qt::Key_Tab},
        {"space", Qt::Key_Space},   {"left", Qt::Key_Left},     {"right", Qt::Key_Right},
        {"up", Qt::Key_Up},         {"down", Qt::Key_Down},     {"delete", Qt::Key_Backspace},
    };
    if (const auto it = named.find(chord.key); it != named.end()) {
        press.key = it->second;
        return press;
    }
    if (chord.key.size() != 1) return std::nullopt;
    const char c = chord.key[0];
    if (c >= 'a' && c <= 'z') {
        press.key = Qt::Key(Qt::Key_A + (c - 'a'));
        return press;
    }
    static const std::string plain = "1234567890-=[]\\;',./`";
    static const std::string shifted = "!@#$%^&*()_+{}|:\"<>?~";
    const auto at = plain.find(c);
    if (at == std::string::npos) return std::nullopt;
    press.key = Qt::Key(static_cast<unsigned char>(shift ? shifted[at] : c));
    return press;
}

// What the window shows that a command changes.
struct KeymapChordsSeen {
    std::vector<Uuid> cards;
    std::optional<Uuid> focused;
    bool focusMode = false;
    std::optional<Uuid> split;
    bool railHidden = false;
    std::vector<bool> flags;
    bool palette = false;
    QString seed;
    bool find = false;
    bool switcher = false;
    SidebarTab tab = SidebarTab::Git;
    bool shortcuts = false;
    bool asksForConnection = false;
    QString clipboard;
    Uuid workspace;
    // The cards' own commands: a query run, its list of runs, a commit, a
    // rollback's question and the shell's runs.
    std::uint64_t queryRuns = 0;
    bool queryRunning = false;
    bool history = false;
    std::string head;
    bool discardAsked = false;
    std::size_t shellRuns = 0;
    bool shellBusy = false;

    bool operator==(const KeymapChordsSeen&) const = default;
};

// Counts the presses the program's own key filter passed on: it is
// installed before the shell's, so it sees a press after that one.
class KeymapChordsPassed : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == watched)
            ++passed[static_cast<QKeyEvent*>(event)->key()];
        return false;
    }
    Qt::Key watched = Qt::Key_unknown;
    std::map<int, int> passed;
};

// The widget kinds the focus can be in.
enum class KeymapChordsFocus {
    FileEditor,
    SQLEditor,
    QueryGrid,
    SidebarTree,
    Grid,
    Palette,
    LogList,
    ChangesList,
    ShellOutput
};

const char* keymapChordsFocusName(KeymapChordsFocus focus) {
    switch (focus) {
        case KeymapChordsFocus::FileEditor: return "file editor";
        case KeymapChordsFocus::SQLEditor: return "SQL editor";
        case KeymapChordsFocus::QueryGrid: return "SQL card's grid";
        case KeymapChordsFocus::ChangesList: return "changes list";
        case KeymapChordsFocus::SidebarTree: return "sidebar tree";
        case KeymapChordsFocus::Grid: return "grid";
        case KeymapChordsFocus::Palette: return "palette";
        case KeymapChordsFocus::LogList: return "log list";
        case KeymapChordsFocus::ShellOutput: return "shell output";
    }
    return "";
}

struct KeymapChordsRun {
    tolvan::testing::GitSandbox sandbox;
    KeymapChordsPassed spy;
    // The spy goes on the application before the shell puts its filter there.
    bool spying = [this] {
        qApp->installEventFilter(&spy);
        return true;
    }();
    ShellWindow desktop{sandbox.root() / "data"};
    ProjectWindow* window = desktop.window;
    WindowPanels* panels = window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
    std::shared_ptr<WorkspaceCard> file, query, table, log, shell, changes;
    std::filesystem::path repo;
    int edits = 0;

    ~KeymapChordsRun() {
        qApp->removeEventFilter(&spy);
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AppModel& model() { return desktop.model(); }
    Workspace& workspace() { return model().workspace(); }
    // The card open now under the id: a stored card is replaced by its
    // kind's own model once its view is built.
    WorkspaceCard& live(const std::shared_ptr<WorkspaceCard>& card) {
        const auto open = workspace().card(card->id());
        return open ? *open : *card;
    }
    QueryCardModel& queryModel() { return dynamic_cast<QueryCardModel&>(live(query).model()); }
    DiffCardModel& changesModel() { return dynamic_cast<DiffCardModel&>(live(changes).model()); }
    ShellCardModel& shellModel() { return dynamic_cast<ShellCardModel&>(live(shell).model()); }
    bool historyShown() {
        for (HistoryPanel* panel : window->findChildren<HistoryPanel*>())
            if (panel->isVisible()) return true;
        return false;
    }

    KeymapChordsSeen seen() {
        KeymapChordsSeen s;
        for (const auto& card : workspace().cards()) {
            s.cards.push_back(card->id());
            s.flags.push_back(card->flagged());
        }
        s.focused = workspace().focusedId();
        s.focusMode = workspace().focusMode();
        s.split = workspace().splitId();
        s.railHidden = model().preferences().railHidden();
        s.palette = panels->paletteOpen();
        s.seed = s.palette ? panels->paletteSeed() : QString();
        s.find = panels->findOpen();
        s.switcher = panels->switcherOpen() || model().cardSwitcher().isOpen();
        s.tab = model().preferences().sidebarTab();
        s.shortcuts = model().preferences().shortcutsOpen();
        s.asksForConnection = workspace().asksForConnection();
        s.clipboard = QApplication::clipboard()->text();
        s.workspace = model().sync().workspaceId();
        s.queryRuns = queryModel().result().generation();
        s.queryRunning = queryModel().isRunning();
        s.history = historyShown();
        s.head = sandbox.git(repo, {"rev-parse", "HEAD"});
        s.discardAsked = model().gitSteps().questions().pendingDiscard().has_value();
        s.shellRuns = shellModel().history().runs().size();
        s.shellBusy = shellModel().busy();
        return s;
    }

    template <class View>
    View* cardView(const std::shared_ptr<WorkspaceCard>& card) {
        auto* deck = window->findChild<WorkspaceView*>();
        CardView* cell = deck ? deck->stackView(card->id()) : nullptr;
        return cell ? cell->findChild<View*>() : nullptr;
    }

    // The card the focus is in, none for the sidebar.
    std::shared_ptr<WorkspaceCard> cardOf(KeymapChordsFocus focus) const {
        switch (focus) {
            case KeymapChordsFocus::FileEditor: return file;
            case KeymapChordsFocus::SQLEditor:
            case KeymapChordsFocus::QueryGrid: return query;
            case KeymapChordsFocus::ChangesList: return changes;
            case KeymapChordsFocus::Grid: return table;
            case KeymapChordsFocus::LogList: return log;
            case KeymapChordsFocus::ShellOutput: return shell;
            case KeymapChordsFocus::SidebarTree:
            case KeymapChordsFocus::Palette: return nullptr;
        }
        return nullptr;
    }

    QWidget* widget(KeymapChordsFocus focus) {
        switch (focus) {
            case KeymapChordsFocus::FileEditor: {
                auto* view = cardView<FileCardView>(file);
                return view ? view->editor() : nullptr;
            }
            case KeymapChordsFocus::SQLEditor: {
                auto* view = cardView<QueryCardView>(query);
                return view ? view->editor() : nullptr;
            }
            case KeymapChordsFocus::QueryGrid: {
                auto* view = cardView<QueryCardView>(query);
                if (view)
                    for (GridTableView* grid : view->findChildren<GridTableView*>())
                        if (grid->isVisible()) return grid;
                return nullptr;
            }
            case KeymapChordsFocus::ChangesList: {
                auto* view = cardView<DiffCardView>(changes);
                return view && view->fileList() ? view->fileList()->rows() : nullptr;
            }
            case KeymapChordsFocus::SidebarTree:
                for (SidebarTree* tree : window->findChildren<SidebarTree*>())
                    if (tree->isVisible()) return tree;
                return nullptr;
            case KeymapChordsFocus::Grid: {
                auto* view = cardView<TableCardView>(table);
                return view && view->rows().grid() ? view->rows().grid()->table() : nullptr;
            }
            case KeymapChordsFocus::Palette: {
                auto* view = window->findChild<CommandPaletteView*>();
                return view && view->isVisible() ? view->field() : nullptr;
            }
            case KeymapChordsFocus::LogList: {
                auto* view = cardView<LogCardView>(log);
                return view ? view->list() : nullptr;
            }
            case KeymapChordsFocus::ShellOutput: {
                auto* view = cardView<ShellCardView>(shell);
                return view && view->outputArea().page() == ShellOutputArea::Page::Output
                           ? &view->outputArea().outputView()
                           : nullptr;
            }
        }
        return nullptr;
    }

    // The focus in the widget, its card (if any) the window's active one;
    // answers the widget the keys go to. The sidebar's tree takes no focus:
    // a click on it leaves the window's keys with the window.
    QWidget* enter(KeymapChordsFocus focus) {
        // A sheet that closed (Go to Line) hands activation back to nobody
        // here: this does what a window manager does.
        if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
        desktop.shell.windows().focusWindowChanged(window->windowHandle());
        if (const auto card = cardOf(focus)) workspace().setActive(card->id());
        if (focus == KeymapChordsFocus::Palette && !panels->paletteOpen()) panels->openPalette(QString());
        // The palette left open by its rows would rest every card's keys.
        if (focus != KeymapChordsFocus::Palette && panels->paletteOpen()) panels->setPaletteOpen(false);
        QWidget* target = nullptr;
        if (focus == KeymapChordsFocus::SidebarTree) {
            panels->setSidebarHidden(false);
            model().preferences().setSidebarTab(SidebarTab::Files);
            if (!eventually([&] { return (target = widget(focus)) && target->isVisible(); }, 5'000)) return nullptr;
            if (QWidget* had = QApplication::focusWidget()) had->clearFocus();
            QTest::mouseClick(static_cast<SidebarTree*>(target)->viewport(), Qt::LeftButton, {}, QPoint(40, 12));
            return QApplication::focusWidget() ? QApplication::focusWidget() : window;
        }
        if (!eventually(
                [&] {
                    target = widget(focus);
                    // A card far down the stack comes on screen as its number key brings it.
                    if (const auto card = cardOf(focus); card && (!target || !target->isVisible())) {
                        workspace().focus(card->id());
                        workspace().setActive(card->id());
                    }
                    // A query card the sync built anew from the box's copy has
                    // no grid until it runs.
                    if (focus == KeymapChordsFocus::QueryGrid && !target && !queryModel().isRunning() &&
                        queryModel().result().generation() == 0)
                        TaskHandle<>::start(
                            [q = QPointer<QueryCardModel>(&queryModel())](CancelToken) -> QCoro::Task<> {
                                if (q) co_await q->runs().runStatement();
                            });
                    if (!target || !target->isVisible()) return false;
                    target->setFocus(Qt::OtherFocusReason);
                    return QApplication::focusWidget() == target || target->isAncestorOf(QApplication::focusWidget());
                },
                5'000))
            return nullptr;
        return QApplication::focusWidget();
    }

    // Puts back what a row's command changed, and closes what the widget's
    // own use of a key opened (the editor's Go to Line).
    void restore(const KeymapChordsSeen& before) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window && top->isVisible() &&
                (top->windowType() == Qt::Sheet || top->windowType() == Qt::Dialog))
                top->close();
        for (HistoryPanel* panel : window->findChildren<HistoryPanel*>()) panel->hide();
        model().gitSteps().questions().setPendingDiscard(std::nullopt);
        if (queryModel().isRunning()) queryModel().runs().cancel();
        if (shellModel().busy()) shellModel().teardown();
        ASSERT_TRUE(eventually([&] { return !queryModel().isRunning() && !shellModel().busy(); }));
        // The SQL card shows "select 1" and its grid again, whatever the
        // row typed into its editor or ran.
        const QString select = QStringLiteral("select 1");
        if (auto* view = cardView<QueryCardView>(query); view && view->editor()->text() != select)
            view->editor()->setText(select);
        queryModel().text().setSql(select);
        queryModel().text().setSelection(SQLRange{0, 0});
        // Runs it again unless the card shows that run's finished grid: the
        // row may have run other SQL or cancelled a run (a cancel after the
        // box answered keeps the run's generation and shows no grid), and
        // the sync may have built the card anew from the box's copy, with no
        // result yet.
        const QueryCardResult& result = queryModel().result();
        const bool showsSelect = result.ran() && result.ran()->sql == select.toStdString() && result.state() &&
                                 result.state()->complete() && !queryModel().pages().grid().columns.empty();
        if (!showsSelect || result.generation() != before.queryRuns || result.generation() == 0) {
            auto again = queryModel().runs().runStatement();
            ASSERT_TRUE(eventually([&] { return !queryModel().isRunning(); }));
        }
        shellModel().typeCommand("echo ready");
        if (model().sync().workspaceId() != before.workspace) {
            bool back = false;
            auto opening = [](AppModel& m, Uuid id, bool& done) -> QCoro::Task<> {
                co_await m.switching().openWorkspace(id, true);
                done = true;
            }(model(), before.workspace, back);
            ASSERT_TRUE(eventually([&] { return back && workspace().cards().size() == before.cards.size(); }));
        }
        std::vector<Uuid> added;
        for (const auto& card : workspace().cards())
            if (std::find(before.cards.begin(), before.cards.end(), card->id()) == before.cards.end())
                added.push_back(card->id());
        if (!added.empty()) workspace().closing().closeCards(added);
        for (std::size_t i = 0; i < workspace().cards().size() && i < before.flags.size(); ++i)
            workspace().cards()[i]->setFlagged(before.flags[i]);
        workspace().setFocusMode(before.focusMode);
        workspace().setSplitId(before.split);
        model().preferences().setRailHidden(before.railHidden);
        model().preferences().setShortcutsOpen(false);
        model().preferences().setSidebarTab(before.tab);
        model().cardSwitcher().close();
        panels->setSwitcherOpen(false);
        panels->setFindOpen(false);
        if (before.palette) panels->openPalette(before.seed);
        else panels->setPaletteOpen(false);
        QApplication::clipboard()->setText(before.clipboard);
        if (before.focused) workspace().focus(*before.focused);
        QCoreApplication::processEvents();
    }
};

// What a chord must do where the focus is.
struct KeymapChordsRow {
    std::string name;
    KeyChord chord;
    KeyScope scope = KeyScope::App;
    // The app command's mark on the window, given what it showed before;
    // null: the key is the widget's.
    std::function<bool(const KeymapChordsSeen& before, const KeymapChordsSeen& after)> ran;
    // Readies the window for the row (a place to go forward to).
    std::function<void(KeymapChordsRun&)> prepare;
};

bool keymapChordsOneMore(const KeymapChordsSeen& b, const KeymapChordsSeen& a) {
    return a.cards.size() == b.cards.size() + 1;
}
bool keymapChordsMoved(const KeymapChordsSeen& b, const KeymapChordsSeen& a) { return a.focused != b.focused; }

TEST(KeymapChordsEndToEnd, EveryChordRunsItsCommandOrLeavesTheKeyToTheWidgetWithTheFocus) {
    KeymapChordsRun run;
    ASSERT_TRUE(run.desktop.loaded());
    AppModel& model = run.model();
    const auto repo = run.sandbox.makeRepo("shop");
    tolvan::testing::GitSandbox::write(repo, "a.txt", "one\n");
    run.sandbox.git(repo, {"add", "a.txt"});
    run.sandbox.git(repo, {"commit", "-q", "-m", "Add a"});
    tolvan::testing::GitSandbox::write(repo, "a.txt", "one\ntwo\n");
    run.sandbox.git(repo, {"commit", "-q", "-am", "Grow a"});
    const auto database = run.sandbox.root() / "shop.sqlite";
    tolvan::testing::execSQLite(database,
                                "create table items(id integer primary key, name text);"
                                "insert into items(name) values ('pen'), ('ink');");

    auto adding = model.folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
    ASSERT_TRUE(eventually([&] { return !model.projectList().repos().empty() && !model.scope().roots().empty(); }));
    const std::string repoId = model.projectList().repos().front().id;
    const std::string rootId = model.scope().roots().front().id;
    bool saved = false;
    auto saving = [](AppModel& m, SaveConnection connection, bool& done) -> QCoro::Task<> {
        co_await m.connectionSchemas().saveConnection(connection, true, std::nullopt);
        done = true;
    }(model, tolvan::testing::sqliteConnection("shop", database, DBAccess::Preview), saved);
    ASSERT_TRUE(eventually([&] { return saved && !model.projectList().allConnections().empty(); }));
    const DBSchema schema = run.desktop.box.newClient()->schema("shop", true);
    ASSERT_FALSE(schema.tables.empty());

    run.file = model.openers().openFile(rootId, "a.txt", std::nullopt);
    run.query = model.openers().openQueryCard("shop", "select 1");
    run.table = model.openers().openTableCard("shop", schema.tables.front(), {}, std::nullopt);
    run.log = model.git().links().openLogCard(repoId, "HEAD", std::nullopt, std::nullopt, std::nullopt);
    run.shell = model.shellCards().openShellCard(rootId, "echo ready");
    run.changes = model.gitSteps().runner().openChanges(repoId);
    ASSERT_TRUE(run.file && run.query && run.table && run.log && run.shell && run.changes);
    run.repo = repo;
    // The query card has run once, so its result grid shows: on the model
    // its view is built on.
    ASSERT_TRUE(eventually([&] {
        run.workspace().focus(run.query->id());
        return run.cardView<QueryCardView>(run.query) != nullptr;
    }));
    auto ranOnce = run.queryModel().runs().runStatement();
    ASSERT_TRUE(
        eventually([&] { return !run.queryModel().isRunning() && run.queryModel().result().generation() > 0; }));
    auto* shellModel = dynamic_cast<ShellCardModel*>(&run.shell->model());
    ASSERT_NE(shellModel, nullptr);
    auto running = shellModel->run();
    ASSERT_TRUE(eventually([&] { return !shellModel->busy() && !shellModel->history().runs().empty(); }));
    // A card closed before, for the reopen key.
    {
        const auto note = model.openers().openNoteCard("scratch");
        model.workspace().closing().closeCards({note->id()});
    }
    run.desktop.shell.windows().focusWindowChanged(run.window->windowHandle());
    QApplication::setActiveWindow(run.window);

    // The app commands of the keymap, each with its mark on the window.
    using Seen = KeymapChordsSeen;
    const std::map<std::string, std::function<bool(const Seen&, const Seen&)>, std::less<>> marks = {
        {"card.newSQL", keymapChordsOneMore},
        {"card.newNote", keymapChordsOneMore},
        {"card.newShell", keymapChordsOneMore},
        {"card.reopen", keymapChordsOneMore},
        {"card.flag", [](const Seen& b, const Seen& a) { return a.flags != b.flags; }},
        {"card.copyPath", [](const Seen&, const Seen& a) { return a.clipboard == QStringLiteral("a.txt"); }},
        {"card.focusStack", [](const Seen& b, const Seen& a) { return a.focusMode != b.focusMode; }},
        {"card.split", [](const Seen& b, const Seen& a) { return a.split != b.split; }},
        {"view.rail", [](const Seen& b, const Seen& a) { return a.railHidden != b.railHidden; }},
        {"card.next", keymapChordsMoved},
        {"card.previous", keymapChordsMoved},
        {"workspace.new", [](const Seen& b, const Seen& a) { return a.workspace != b.workspace; }},
        {"go.search", [](const Seen& b, const Seen& a) { return a.palette != b.palette; }},
        {"go.file", [](const Seen&, const Seen& a) { return a.palette && a.seed == QStringLiteral("/"); }},
        {"go.findInFiles", [](const Seen& b, const Seen& a) { return a.find != b.find; }},
        // The switcher shows while Ctrl is held and picks its card as Ctrl goes up.
        {"go.recent", [](const Seen& b, const Seen& a) { return a.switcher || a.focused != b.focused; }},
        {"go.recentBack", [](const Seen& b, const Seen& a) { return a.switcher || a.focused != b.focused; }},
        {"go.back", keymapChordsMoved},
        {"go.forward", keymapChordsMoved},
        {"sidebar.repos", [](const Seen&, const Seen& a) { return a.tab == SidebarTab::Git; }},
        {"sidebar.files", [](const Seen&, const Seen& a) { return a.tab == SidebarTab::Files; }},
        {"sidebar.connections", [](const Seen&, const Seen& a) { return a.tab == SidebarTab::Db; }},
        // The changes card is open already: the key brings it forward.
        {"git.changes", [&run](const Seen&, const Seen& a) { return a.focused == run.changes->id(); }},
        {"app.shortcuts", [](const Seen&, const Seen& a) { return a.shortcuts; }},
    };
    // The cards' own commands: where the focus must be for each, what
    // readies its card, and its mark.
    struct CardCommand {
        std::vector<KeymapChordsFocus> in;
        std::function<void(KeymapChordsRun&)> prepare;
        std::function<bool(const Seen&, const Seen&)> ran;
    };
    const std::vector<KeymapChordsFocus> inQuery = {KeymapChordsFocus::SQLEditor, KeymapChordsFocus::QueryGrid};
    const std::map<std::string, CardCommand, std::less<>> cardCommands = {
        {"sql.run", {inQuery, nullptr, [](const Seen& b, const Seen& a) { return a.queryRuns != b.queryRuns; }}},
        {"sql.cancel",
         {inQuery,
          [](KeymapChordsRun& r) {
              // A statement that never ends on its own.
              QueryCardModel& q = r.queryModel();
              q.text().setSql(QStringLiteral(
                  "with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"));
              TaskHandle<>::start([q = QPointer<QueryCardModel>(&q)](CancelToken) -> QCoro::Task<> {
                  if (q) co_await q->runs().runStatement();
              });
              // The box has answered and still runs it: the key then
              // cancels a result the box holds, as a user's does.
              ASSERT_TRUE(eventually([&] { return q.result().resultID() && q.isRunning(); }));
          },
          [](const Seen& b, const Seen& a) { return b.queryRunning && !a.queryRunning; }}},
        {"sql.history", {inQuery, nullptr, [](const Seen& b, const Seen& a) { return a.history && !b.history; }}},
        {"changes.commit",
         {{KeymapChordsFocus::ChangesList},
          [](KeymapChordsRun& r) {
              // A staged change and a message, once the card's status has them.
              tolvan::testing::GitSandbox::write(r.repo, "staged.txt", std::to_string(++r.edits) + "\n");
              r.sandbox.git(r.repo, {"add", "staged.txt"});
              // The last commit's step has ended first.
              ASSERT_TRUE(eventually([&] { return r.model().gitSteps().gitBusy().empty(); }));
              DiffCardModel& changes = r.changesModel();
              changes.commitBox().setMessage(QStringLiteral("Commit by the key"));
              auto loading = changes.load();
              // The card's commit key is live once its status has the change.
              ASSERT_TRUE(eventually([&] {
                  auto* view = r.cardView<DiffCardView>(r.changes);
                  return view && !view->commitBox()->keyAction()->shortcuts().isEmpty() &&
                         view->commitBox()->keyAction()->isEnabled();
              }));
          },
          [](const Seen& b, const Seen& a) { return a.head != b.head; }}},
        {"changes.rollback",
         {{KeymapChordsFocus::ChangesList},
          [](KeymapChordsRun& r) {
              // A changed file, selected, which the card may roll back.
              tolvan::testing::GitSandbox::write(r.repo, "a.txt",
                                                 "one\ntwo\nthree " + std::to_string(++r.edits) + "\n");
              DiffCardModel& changes = r.changesModel();
              auto loading = changes.load();
              ASSERT_TRUE(eventually([&] { return changes.staging().entriesByPath().count("a.txt") > 0; }));
              changes.fileLoads().selectFile("a.txt");
              ASSERT_TRUE(eventually([&] {
                  auto* view = r.cardView<DiffCardView>(r.changes);
                  if (!view || changes.selectedPath() != std::optional<std::string>("a.txt")) return false;
                  for (QAction* key : view->header()->findChildren<QAction*>())
                      if (!key->shortcuts().isEmpty()) return true;
                  return false;
              }));
          },
          [](const Seen&, const Seen& a) { return a.discardAsked; }}},
        {"shell.run",
         {{KeymapChordsFocus::ShellOutput},
          nullptr,
          [](const Seen& b, const Seen& a) { return a.shellRuns > b.shellRuns; }}},
        {"shell.cancel",
         {{KeymapChordsFocus::ShellOutput},
          [](KeymapChordsRun& r) {
              ShellCardModel& shell = r.shellModel();
              shell.typeCommand("sleep 30");
              TaskHandle<>::start([s = QPointer<ShellCardModel>(&shell)](CancelToken) -> QCoro::Task<> {
                  if (s) co_await s->run();
              });
              ASSERT_TRUE(eventually([&] { return shell.busy() && shell.history().running(); }));
          },
          [](const Seen& b, const Seen& a) { return b.shellBusy && !a.shellBusy; }}},
    };
    const Keymap keymap;
    // Of the card commands on a chord, the one of the card with the focus.
    const auto cardCommandAt = [&](const KeyChord& chord, KeymapChordsFocus focus) -> const CardCommand* {
        for (const auto& [id, command] : cardCommands) {
            const auto chords = keymap.chords(id);
            if (std::find(chords.begin(), chords.end(), chord) == chords.end()) continue;
            if (std::find(command.in.begin(), command.in.end(), focus) != command.in.end()) return &command;
        }
        return nullptr;
    };
    for (const KeyCommand& command : KeyCommands::all())
        if (command.scope == KeyScope::Card) ASSERT_TRUE(cardCommands.count(command.id)) << command.id;
    std::vector<KeymapChordsRow> rows;
    for (const KeyCommand& command : KeyCommands::all()) {
        for (const KeyChord& chord : keymap.chords(command.id)) {
            KeymapChordsRow row{command.id + " " + chord.label(), chord, command.scope, nullptr, nullptr};
            if (const auto mark = marks.find(command.id); mark != marks.end()) row.ran = mark->second;
            if (command.id == "go.forward") row.prepare = [](KeymapChordsRun& r) { r.workspace().places().goBack(); };
            if (command.id.starts_with("sidebar."))
                row.prepare = [](KeymapChordsRun& r) { r.model().preferences().setSidebarTab(SidebarTab::Stack); };
            rows.push_back(std::move(row));
        }
    }
    // The card keys no keymap changes.
    for (char digit = '1'; digit <= '9'; ++digit) {
        const int n = digit - '0';
        KeymapChordsRow row{std::string("card ") + digit, KeyChord(std::string(1, digit), {KeyModifier::Command}),
                            KeyScope::App, nullptr, nullptr};
        row.ran = [n, &run](const Seen&, const Seen& a) {
            return static_cast<int>(a.cards.size()) >= n && a.focused == run.workspace().cards()[n - 1]->id();
        };
        rows.push_back(std::move(row));
    }
    ASSERT_GE(rows.size(), 40u);

    for (const KeymapChordsFocus focus :
         {KeymapChordsFocus::FileEditor, KeymapChordsFocus::SQLEditor, KeymapChordsFocus::QueryGrid,
          KeymapChordsFocus::SidebarTree, KeymapChordsFocus::Grid, KeymapChordsFocus::Palette,
          KeymapChordsFocus::LogList, KeymapChordsFocus::ChangesList, KeymapChordsFocus::ShellOutput}) {
        SCOPED_TRACE(keymapChordsFocusName(focus));
        const int cards = static_cast<int>(model.workspace().cards().size());
        for (const KeymapChordsRow& row : rows) {
            SCOPED_TRACE(row.name);
            const auto press = keymapChordsPress(row.chord);
            ASSERT_TRUE(press) << row.chord.label();
            QWidget* target = run.enter(focus);
            ASSERT_NE(target, nullptr);
            std::function<bool(const Seen&, const Seen&)> ran = row.ran;
            std::function<void(KeymapChordsRun&)> prepare = row.prepare;
            // A card's chord runs the command of the card with the focus;
            // in any other card it rests and the key goes on.
            if (row.scope == KeyScope::Card) {
                const CardCommand* command = cardCommandAt(row.chord, focus);
                ran = command ? command->ran : nullptr;
                prepare = command ? command->prepare : nullptr;
            }
            if (prepare) prepare(run);
            if (::testing::Test::HasFatalFailure()) return;
            // The preparing may have moved the focus (a reload of the card).
            target = QApplication::focusWidget() ? QApplication::focusWidget() : target;
            const Seen before = run.seen();
            // Where the command finds nothing to act on, the key goes on.
            const std::string_view id = row.name;
            if (id.starts_with("card.copyPath") && focus != KeymapChordsFocus::FileEditor) ran = nullptr;
            if (id.starts_with("card ") && row.chord.key[0] - '0' > cards) ran = nullptr;
            // The code view with the focus jumps to a definition; anywhere
            // else the key does nothing at all. A click in the sidebar leaves
            // no card active, and the split key then has none to split.
            const bool swallowed = id.starts_with("go.definition") ||
                                   (id.starts_with("card.split") && focus == KeymapChordsFocus::SidebarTree);
            if (swallowed) ran = nullptr;
            run.spy.watched = press->key;
            run.spy.passed.clear();
            QTest::keyClick(target, press->key, press->modifiers);
            if (ran) {
                EXPECT_TRUE(eventually([&] { return ran(before, run.seen()); }, 5'000));
                // A card's command may be its editor's to run (the run key).
                if (row.scope != KeyScope::Card)
                    EXPECT_EQ(run.spy.passed[press->key], 0) << "the widget saw the key too";
            } else if (swallowed) {
                EXPECT_EQ(run.spy.passed[press->key], 0) << "the widget saw the key too";
            } else {
                QCoreApplication::processEvents();
                // Every key that runs no command reaches the widget, whose
                // own use of it may open a card.
                EXPECT_GT(run.spy.passed[press->key], 0) << "the key reached nothing";
                const Seen after = run.seen();
                EXPECT_EQ(after.palette, before.palette);
                EXPECT_EQ(after.find, before.find);
                EXPECT_EQ(after.shortcuts, before.shortcuts);
                EXPECT_EQ(after.focusMode, before.focusMode);
                EXPECT_EQ(after.railHidden, before.railHidden);
                EXPECT_EQ(after.workspace, before.workspace);
            }
            run.restore(before);
        }
    }
}

}  // namespace
}  // namespace tolvan::ui
