// Every chord of the keymap, and the fixed card keys Ctrl+1 to Ctrl+9,
// pressed in a real project window over the program's in-process box with
// the focus in each kind of widget a working day puts it in: a file's
// editor, a SQL editor, the sidebar's tree, a table's grid, the palette's
// field, a log's list and a shell card's output. An app command runs on the
// window and the widget never sees its key; an editor's or a card's own
// command, and a command that finds nothing to act on, leave the key to the
// widget. One window serves every row: each row puts back what its command
// changed.

#include "TolvanCore/workspace/Keymap.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/workspace/KeyCommands.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceClosing.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/log/LogCardView.h"
#include "TolvanUI/views/palette/CommandPaletteView.h"
#include "TolvanUI/views/palette/PanelSearchField.h"
#include "TolvanUI/views/query/QueryCardView.h"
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
enum class KeymapChordsFocus { FileEditor, SQLEditor, SidebarTree, Grid, Palette, LogList, ShellOutput };

const char* keymapChordsFocusName(KeymapChordsFocus focus) {
    switch (focus) {
        case KeymapChordsFocus::FileEditor: return "file editor";
        case KeymapChordsFocus::SQLEditor: return "SQL editor";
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
    std::shared_ptr<WorkspaceCard> file, query, table, log, shell;

    ~KeymapChordsRun() {
        qApp->removeEventFilter(&spy);
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AppModel& model() { return desktop.model(); }
    Workspace& workspace() { return model().workspace(); }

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
            case KeymapChordsFocus::SQLEditor: return query;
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
    ASSERT_TRUE(run.file && run.query && run.table && run.log && run.shell);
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
        {"git.changes", [](const Seen& b, const Seen& a) { return a.cards.size() > b.cards.size(); }},
        {"app.shortcuts", [](const Seen&, const Seen& a) { return a.shortcuts; }},
    };
    const Keymap keymap;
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
         {KeymapChordsFocus::FileEditor, KeymapChordsFocus::SQLEditor, KeymapChordsFocus::SidebarTree,
          KeymapChordsFocus::Grid, KeymapChordsFocus::Palette, KeymapChordsFocus::LogList,
          KeymapChordsFocus::ShellOutput}) {
        SCOPED_TRACE(keymapChordsFocusName(focus));
        const int cards = static_cast<int>(model.workspace().cards().size());
        for (const KeymapChordsRow& row : rows) {
            SCOPED_TRACE(row.name);
            const auto press = keymapChordsPress(row.chord);
            ASSERT_TRUE(press) << row.chord.label();
            QWidget* target = run.enter(focus);
            ASSERT_NE(target, nullptr);
            if (row.prepare) row.prepare(run);
            const Seen before = run.seen();
            // Where the command finds nothing to act on, the key goes on.
            std::function<bool(const Seen&, const Seen&)> ran = row.ran;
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
                EXPECT_EQ(run.spy.passed[press->key], 0) << "the widget saw the key too";
            } else if (swallowed) {
                EXPECT_EQ(run.spy.passed[press->key], 0) << "the widget saw the key too";
            } else {
                QCoreApplication::processEvents();
                // The active card's own keys are its window shortcuts, which
                // take the press before any widget; every other key reaches
                // the widget, whose own use of it may open a card.
                if (row.scope != KeyScope::Card)
                    EXPECT_GT(run.spy.passed[press->key], 0) << "the key did not reach the widget";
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
