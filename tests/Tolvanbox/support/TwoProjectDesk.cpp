/*
 * Lays out two git repositories and two SQLite files in a sandbox folder, then drives one real
 * window over a box whose data folder lies in the same sandbox. The constructor only writes the
 * files and opens the window. setUp must run next, since it waits for the first load and fills in
 * the ids that the later calls use. Steps that wait spin the event loop until a condition holds,
 * and on a timeout they return false with the reason in `why`. A restart replaces the whole
 * desktop but keeps the sandbox and the project records, so the stored project ids still name the
 * same projects.
 */
#include "tests/Tolvanbox/support/TwoProjectDesk.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/DBAccess.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/sidebar/ProjectPicker.h"
#include "TolvanUI/views/workspace/CardTitle.h"
#include "TolvanUI/views/workspace/CardView.h"
#include "Tolvanbox/WindowSession.h"
#include "tests/support/BoxConnections.h"
#include "tests/support/SQLiteFile.h"

namespace tolvan::testing {

namespace fs = std::filesystem;

namespace {

// A repository as a day leaves it: two commits, a branch, a changed file,
// a staged one and a file git does not know yet.
void deskRepository(GitSandbox& sandbox, const fs::path& repo, const std::string& name) {
    // Two commits are needed, not one: the commit range card and the made-up merge states all name
    // HEAD~1.
    GitSandbox::write(repo, "README.md", "# " + name + "\n\nWhat this is.\n");
    GitSandbox::write(repo, "src/main.py", "def main():\n    return 1\n");
    sandbox.git(repo, {"add", "-A"});
    sandbox.git(repo, {"commit", "-q", "-m", "Start " + name});
    GitSandbox::write(repo, "src/main.py", "def main():\n    return 2\n\n\ndef more():\n    return 3\n");
    sandbox.git(repo, {"commit", "-q", "-am", "Grow main"});
    // The branch is made at main's own commit, so switching between the two later changes no
    // tracked file and the uncommitted edits below do not stand in the way.
    sandbox.git(repo, {"branch", "feature"});
    // From here on nothing is committed. README.md stays changed but unstaged, src/staged.py is in
    // the index only, and notes.txt is never added, so the status has one file of each sort.
    GitSandbox::write(repo, "README.md", "# " + name + "\n\nWhat this is, and why.\n");
    GitSandbox::write(repo, "src/staged.py", "x = 1\n");
    sandbox.git(repo, {"add", "src/staged.py"});
    GitSandbox::write(repo, "notes.txt", "todo\n");
}

void deskDatabase(const fs::path& file) {
    std::string sql = "create table items(id integer primary key, name text, price real);";
    // The recursive query starts at 1 and adds a row while i is below kRows, so it ends at exactly
    // 1200 rows. SQLite numbers the ids itself because the insert leaves them out; row 2 is 'item
    // 2' at price 3.0.
    sql += "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
           std::to_string(TwoProjectDesk::kRows) +
           ") insert into items(name, price) select 'item ' || i, i * 1.5 from n;";
    execSQLite(file, sql);
}

}  // namespace

// The signal reports only later changes, so the cards already open are taken in by a direct call.
// Both kinds of connection use this object as their context and end with it.
OutlivedViews::OutlivedViews(ui::Workspace& workspace, ui::ProjectWindow& window) : window_(&window) {
    connect(&workspace, &ui::Workspace::cardsChanged, this, [this, &workspace] { watchCards(workspace); });
    watchCards(workspace);
}

void OutlivedViews::watchCards(ui::Workspace& workspace) {
    for (const auto& card : workspace.cards()) {
        // Each change walks the whole card list again. The set lets a model through only once, so
        // its end is counted once however often the list changes.
        if (!watched_.insert(&card->model()).second) continue;
        // The id and kind are copied now because `destroyed` comes from the QObject base
        // destructor, when the card model's own part is already gone and only its address may be
        // used.
        const Uuid id = card->id();
        const int kind = static_cast<int>(card->model().kind());
        connect(&card->model(), &QObject::destroyed, this, [this, id, kind](QObject* model) {
            // The address is forgotten so that a new model allocated at the same place is watched
            // as well.
            watched_.erase(model);
            ++ended;
            // The end is counted even when the window has gone first; then there are no views left
            // to look through.
            if (!window_) return;
            for (const ui::CardView* view : window_->findChildren<ui::CardView*>())
                if (view->cardId() == id && view->content())
                    outlived.push_back("a view of a card of kind " + std::to_string(kind) + " outlived its model");
        });
    }
}

// `data_` is built from the sandbox's root, so `sandbox_` has to stay declared before it. That
// order also makes the sandbox go last, after the desktop that uses its files.
TwoProjectDesk::TwoProjectDesk() : data_(sandbox_.root() / "data") {
    for (const char* name : {"shop", "blog"}) {
        DeskProject p;
        p.name = name;
        p.repo = sandbox_.makeRepo(name);
        deskRepository(sandbox_, p.repo, name);
        p.database = sandbox_.root() / (std::string(name) + ".sqlite");
        deskDatabase(p.database);
        p.connection = std::string(name) + "-db";
        projects_.push_back(std::move(p));
    }
    openWindow();
}

// The window and box go while their folder still exists. Objects that were given to deleteLater
// would otherwise wait for an event loop that may not run again, so their deletion is forced here.
TwoProjectDesk::~TwoProjectDesk() {
    desktop_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The new desktop is built before the assignment drops an old one. A caller that replaces a
// desktop resets it first, or two boxes would be open on one data folder.
void TwoProjectDesk::openWindow() { desktop_ = std::make_unique<ShellWindow>(data_); }

int TwoProjectDesk::current() {
    const auto id = model().projectList().projectId();
    for (std::size_t i = 0; i < projects_.size(); ++i)
        if (id && *id == projects_[i].project) return static_cast<int>(i);
    return -1;
}

// Everything is looked up in the window's own lists, so the window must already show the project
// that `p` describes.
bool TwoProjectDesk::addProjectParts(DeskProject& p) {
    ui::AppModel& m = model();
    auto adding = m.folderAdding().addFolder(p.repo.string(), std::nullopt, ui::AddOrigin::Window);
    const auto repoOf = [&]() -> const GitRepo* {
        for (const GitRepo& repo : m.projectList().repos())
            if (fs::path(repo.path) == p.repo) return &repo;
        return nullptr;
    };
    const auto rootOf = [&]() -> const FileRoot* {
        for (const FileRoot& root : m.projectList().roots())
            if (fs::path(root.path) == p.repo) return &root;
        return nullptr;
    };
    // One folder has to turn up both as a repository and as a root. Waiting for only one would let
    // the lookups below dereference null.
    if (!eventually([&] { return repoOf() && rootOf(); })) {
        why = "the folder of " + p.name + " did not join its project";
        return false;
    }
    p.repoId = repoOf()->id;
    p.rootId = rootOf()->id;
    bool saved = false;
    // The coroutine gets what it needs as parameters, which are kept in its frame. Captures would
    // live in the temporary lambda, which is gone at the end of this statement while the coroutine
    // may still be suspended.
    auto saving = [](ui::AppModel& model, SaveConnection connection, bool& done) -> QCoro::Task<> {
        co_await model.connectionSchemas().saveConnection(connection, true, std::nullopt);
        done = true;
    }(m, sqliteConnection(p.connection, p.database, DBAccess::Preview), saved);
    if (!eventually([&] { return saved && m.connectionSchemas().connection(p.connection); })) {
        why = "the connection of " + p.name + " was not saved";
        return false;
    }
    // The schema is read through a new client of the box and not from the window's models. The
    // file holds a single table, so the front one is `items`.
    const DBSchema schema = desktop_->box.newClient()->schema(p.connection, true);
    if (schema.tables.empty()) {
        why = "the database of " + p.name + " has no table";
        return false;
    }
    p.table = schema.tables.front();
    return true;
}

bool TwoProjectDesk::setUp() {
    if (!desktop_->loaded()) {
        why = "the window did not load";
        return false;
    }
    ui::AppModel& m = model();
    // The first project is not made here: the window already has one after its first load, and the
    // shop's folder and database are put into it.
    projects_[0].project = m.projectList().projectId().value_or("");
    if (projects_[0].project.empty()) {
        why = "the window has no project";
        return false;
    }
    if (!addProjectParts(projects_[0])) return false;

    std::optional<std::string> made;
    bool done = false;
    auto making = [](ui::AppModel& model, std::optional<std::string>& out, bool& finished) -> QCoro::Task<> {
        out = co_await model.switching().newProject(QStringLiteral("Blog"));
        finished = true;
    }(m, made, done);
    // Waiting for the coroutine alone is not enough. The window must also show the new project
    // before addProjectParts runs, as the parts are added through the window.
    if (!eventually([&] { return done && made && m.projectList().projectId() == made; })) {
        why = "the second project was not made";
        return false;
    }
    projects_[1].project = *made;
    if (!addProjectParts(projects_[1])) return false;
    return true;
}

bool TwoProjectDesk::openEveryKind() {
    const int i = current();
    if (i < 0) {
        why = "the window shows neither project";
        return false;
    }
    DeskProject& p = projects_[static_cast<std::size_t>(i)];
    ui::AppModel& m = model();
    ui::CardOpeners& open = m.openers();
    open.openNoteCard("Look at " + p.name);
    open.openQueryCard(p.connection, "select id, name, price from items order by id");
    open.openTableCard(p.connection, p.table, {}, std::nullopt);
    // The working tree's changes by their key, as a person opens them.
    desktop_->shell.windows().focusWindowChanged(window()->windowHandle());
    QApplication::setActiveWindow(window());
    // The card count is compared directly after the key, with no wait, so the key has to open
    // exactly one card within the key event itself.
    const std::size_t before = m.workspace().cards().size();
    QTest::keyClick(window(), Qt::Key_0, Qt::ControlModifier);
    if (m.workspace().cards().size() != before + 1) {
        why = "the Changes key opened no card";
        return false;
    }
    open.openDiffCard(p.repoId, "HEAD~1", "HEAD", std::nullopt);
    open.openFile(p.rootId, "src/main.py", std::nullopt);
    m.git().links().openLogCard(p.repoId, "HEAD", std::nullopt, std::nullopt, std::nullopt);
    const auto shell = m.shellCards().openShellCard(p.rootId, "echo ready");
    // The cast is tried only on a card that was really opened; a missing card and a model of
    // another type both end in the same failure.
    auto* command = shell ? dynamic_cast<ui::ShellCardModel*>(&shell->model()) : nullptr;
    if (!command) {
        why = "no shell card";
        return false;
    }
    auto running = command->run();
    // Not being busy would also be true of a command that never started, so a recorded run is
    // asked for too.
    if (!eventually([&] { return !command->busy() && !command->history().runs().empty(); })) {
        why = "the shell command did not finish";
        return false;
    }
    return true;
}

std::vector<ui::CardView*> TwoProjectDesk::shownCards() {
    std::vector<ui::CardView*> out;
    // isVisible stays true for a card that is scrolled or clipped out of sight. An empty visible
    // region leaves those out.
    for (ui::CardView* view : window()->findChildren<ui::CardView*>())
        if (view->isVisible() && !view->visibleRegion().isEmpty()) out.push_back(view);
    return out;
}

bool TwoProjectDesk::clickCard(ui::CardView* view) {
    ui::CardTitle* title = view ? view->titleView() : nullptr;
    if (!title || !title->isVisible()) return false;
    // The click lands 4 pixels from the left edge at half height, so a title 30 high is hit at (4,
    // 15).
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(4, title->height() / 2));
    return true;
}

void TwoProjectDesk::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // A menu or sheet that closed hands activation back to nobody here:
    // this does what a window manager does.
    if (QApplication::activeWindow() != window()) QApplication::setActiveWindow(window());
    desktop_->shell.windows().focusWindowChanged(window()->windowHandle());
    // No widget may have the focus, for instance after the focused one was deleted; the key then
    // goes to the window itself.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window(), key, modifiers);
}

void TwoProjectDesk::changeRefs(int i) {
    DeskProject& p = projects_[static_cast<std::size_t>(i)];
    // The counter is raised before use, giving day-1, day-2 and so on. It is never reset, since
    // git refuses to make a branch that already exists.
    sandbox_.git(p.repo, {"branch", "day-" + std::to_string(++p.refs)});
    // The load is started but not awaited, so a caller that needs the new refs has to wait for
    // them.
    auto loading = model().git().loadRefs(p.repoId);
}

std::string TwoProjectDesk::changeState(int i, int to) {
    DeskProject& p = projects_[static_cast<std::size_t>(i)];
    const fs::path& repo = p.repo;
    // Back on main with nothing in progress first, so each state is made
    // from the day's own; --quit keeps the files as they are, the clash's
    // file goes with its index entries (stages or staged) and all.
    for (const char* pending : {"merge", "cherry-pick", "revert"}) sandbox_.run(repo, {pending, "--quit"});
    // This comes before the switch because git refuses to change branches while the index holds
    // unmerged entries.
    sandbox_.run(repo, {"update-index", "--force-remove", "src/clash.py"});
    std::error_code gone;
    fs::remove(repo / "src/clash.py", gone);
    sandbox_.git(repo, {"switch", "-q", "main"});
    // A stop on a conflict as git leaves one: the three sides of the file in
    // the index, the file with its markers, the other side's head.
    const auto clash = [&](const char* head) {
        std::string entries;
        int stage = 1;
        for (const char* side : {"1\n2\n3\n", "1\nmain\n3\n", "1\nside\n3\n"}) {
            // The sides become stages 1, 2 and 3, which git reads as base, ours and theirs; "main"
            // is thus stage 2. The newline that ends git's printed hash is cut off, or it would
            // break the index line in two.
            std::string blob = sandbox_.git(repo, {"hash-object", "-w", "--stdin"}, side);
            blob.erase(blob.find_last_not_of('\n') + 1);
            entries += "100644 " + blob + " " + std::to_string(stage++) + "\tsrc/clash.py\n";
        }
        sandbox_.git(repo, {"update-index", "--index-info"}, entries);
        GitSandbox::write(repo, "src/clash.py", "1\n<<<<<<< HEAD\nmain\n=======\nside\n>>>>>>> side\n3\n");
        sandbox_.git(repo, {"update-ref", head, "HEAD~1"});
    };
    static const char* const names[kStates] = {
        "on main",         "detached",        "on feature", "merge stopped on a conflict", "pick stopped on a conflict",
        "merge all fixed", "revert all fixed"};
    // Numbers wrap, so a caller can count upwards: 7 is "on main" again and 9 is "on feature".
    // `to` must not be negative, as the remainder is used as an index.
    p.state = to % kStates;
    switch (p.state) {
        case 1: sandbox_.git(repo, {"switch", "-q", "--detach"}); break;
        case 2: sandbox_.git(repo, {"switch", "-q", "feature"}); break;
        case 3: clash("MERGE_HEAD"); break;
        case 4: clash("CHERRY_PICK_HEAD"); break;
        // Only the head of the other side is written and no stages are, so git sees a merge in
        // progress with nothing unmerged. The revert below works the same way.
        case 5: sandbox_.git(repo, {"update-ref", "MERGE_HEAD", "HEAD~1"}); break;
        case 6: sandbox_.git(repo, {"update-ref", "REVERT_HEAD", "HEAD~1"}); break;
        default: break;
    }
    auto status = model().git().loadStatus(p.repoId, true);
    auto refs = model().git().loadRefs(p.repoId);
    return names[p.state];
}

bool TwoProjectDesk::switchTo(int i, const std::function<void()>& meanwhile) {
    ui::AppModel& m = model();
    const std::string target = projects_[static_cast<std::size_t>(i)].project;
    auto* picker = window()->findChild<ui::ProjectPicker*>();
    if (!picker || !picker->isVisible()) {
        why = "no project picker";
        return false;
    }
    // The entry of the project in the picker's menu, clicked with the mouse.
    bool found = false;
    const QString entry = QStringLiteral("picker.switch:") + QString::fromStdString(target);
    // The timer is set before the click because the open menu runs its own event loop inside that
    // click. The callback fires there, and `found` is settled by the time the click returns.
    QTimer::singleShot(0, picker, [picker, entry, &found] {
        QMenu* menu = picker->pickerMenu();
        QAction* action = menu->findChild<QAction*>(entry);
        if (action && action->isEnabled()) {
            found = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
        // A menu left open, because the entry was missing or disabled, would keep the click below
        // from returning.
        if (menu->isVisible()) menu->hide();
    });
    QTest::mouseClick(picker, Qt::LeftButton);
    if (!found) {
        why = "the picker lists no " + target;
        return false;
    }
    // `meanwhile` runs before each check, so at least once. The project id alone does not end the
    // wait: the sync hold must be back at zero as well.
    const bool arrived = eventually([&] {
        if (meanwhile) meanwhile();
        return m.projectList().projectId() == target && m.sync().syncHold() == 0;
    });
    if (!arrived) why = "the window did not switch to " + target;
    return arrived;
}

bool TwoProjectDesk::restart() {
    // Closing may delete the window, so it is held by a guarded pointer and a null one counts as
    // closed.
    QPointer<ui::ProjectWindow> leaving(window());
    leaving->close();
    if (!eventually([&] { return !leaving || !leaving->isVisible(); })) {
        why = "the window did not close";
        return false;
    }
    desktop_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The new window gets fresh in-memory settings; only what the box stored in the data folder
    // carries over.
    openWindow();
    if (!desktop_->loaded()) {
        why = "the window did not load again";
        return false;
    }
    return true;
}

bool TwoProjectDesk::restartWithTwoWindows() {
    const int first = current();
    if (first < 0) {
        why = "the window has no project";
        return false;
    }
    const std::string firstProject = projects_[static_cast<std::size_t>(first)].project;
    const std::string secondProject = projects_[static_cast<std::size_t>(1 - first)].project;
    const auto loaded = [this] {
        const auto windows = desktop_->shell.windows().windows();
        // all_of is true for an empty list, so the list is first checked to hold a window.
        return !windows.empty() && std::all_of(windows.begin(), windows.end(), [](ui::ProjectWindow* w) {
            const auto* session = w->findChild<ui::WindowSession*>();
            return session && session->isLoaded();
        });
    };
    desktop_->shell.openProjectWindow(secondProject);
    if (!eventually(loaded)) {
        why = "the second window did not load";
        return false;
    }
    QTest::keyClick(window()->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    const bool quit = eventually([this] {
        const auto windows = desktop_->shell.windows().windows();
        return std::none_of(windows.begin(), windows.end(), [](ui::ProjectWindow* w) { return w->isVisible(); });
    });
    if (!quit) {
        why = "the quit key left a window open";
        return false;
    }
    // The stored settings outlive the shell that wrote them, as they outlive
    // the program.
    std::unique_ptr<ui::Prefs> kept = std::move(desktop_->prefs);
    desktop_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Open::Later keeps the constructor from opening a window of its own, which would stand beside
    // the ones restore() brings back.
    desktop_ = std::make_unique<ShellWindow>(data_, ShellWindow::Open::Later, std::move(kept));
    desktop_->restore();
    if (!eventually(loaded)) {
        why = "the windows did not load again";
        return false;
    }
    std::vector<std::string> back;
    for (ui::ProjectWindow* w : desktop_->shell.windows().windows())
        back.push_back(w->findChild<ui::WindowSession*>()->model().projectList().projectId().value_or("(none)"));
    // Comparing whole lists checks the number of windows, their projects and their order at once.
    // The last window can then be taken as the second one and closed.
    if (back != std::vector<std::string>{firstProject, secondProject}) {
        why = "the windows came back on";
        for (const std::string& project : back) why += " " + project;
        return false;
    }
    QPointer<ui::ProjectWindow> second(desktop_->shell.windows().windows().back());
    second->close();
    if (!eventually([&] { return !second || !second->isVisible(); })) {
        why = "the second window did not close";
        return false;
    }
    return true;
}

}  // namespace tolvan::testing
