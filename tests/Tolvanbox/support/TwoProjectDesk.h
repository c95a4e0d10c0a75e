#pragma once

// Two projects of one real window over the program's in-process box, as a
// working day leaves them: each a git repository with commits, a branch, a
// changed file and one git does not know yet, and an SQLite file of many
// rows saved as the project's connection. The desk opens a card of every
// kind in a project, switches the window between the projects through the
// project picker with the mouse, clicks cards, presses the window's keys
// and changes the refs under the window. It quits the window and starts it
// again on the same data folder, as a person's restart does.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "TolvanCore/db/schema/DBSchema.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"

class QWidget;

namespace tolvan::ui {
class CardView;
class ProjectWindow;
class Workspace;
class WorkspaceCard;
}  // namespace tolvan::ui

namespace tolvan::testing {

// Watches every card a window's workspace holds: when a card's model goes,
// a card view that still holds the card's body outlived it (its watches of
// the window would read the model that is gone). Made before the window
// quits, and dropped before it goes.
class OutlivedViews : public QObject {
public:
    OutlivedViews(ui::Workspace& workspace, ui::ProjectWindow& window);

    std::vector<std::string> outlived;
    int ended = 0;  // the models that went

private:
    void watchCards(ui::Workspace& workspace);

    QPointer<ui::ProjectWindow> window_;
    std::set<QObject*> watched_;
};

struct DeskProject {
    std::string name;
    std::filesystem::path repo;
    std::filesystem::path database;
    std::string project;     // the box's id of the project
    std::string repoId;      // the repository's id in the window
    std::string rootId;      // the repository's folder as a root
    std::string connection;  // the SQLite connection's id
    DBTable table;           // the table of many rows
    int refs = 0;            // how many branches the desk made in the repository
    int state = 0;           // the state changeState left the repository in
};

class TwoProjectDesk {
public:
    // The rows of each project's table: more than one page of a grid.
    static constexpr int kRows = 1200;

    TwoProjectDesk();
    ~TwoProjectDesk();
    TwoProjectDesk(const TwoProjectDesk&) = delete;
    TwoProjectDesk& operator=(const TwoProjectDesk&) = delete;

    // Makes both projects with their folders and connections, the window on
    // the first; false (with `why` set) when a step did not finish in time.
    bool setUp();
    std::string why;

    ShellWindow& desktop() { return *desktop_; }
    ui::AppModel& model() { return desktop_->model(); }
    ui::ProjectWindow* window() { return desktop_->window; }
    GitSandbox& sandbox() { return sandbox_; }
    DeskProject& project(int i) { return projects_[static_cast<std::size_t>(i)]; }
    // The project the window shows, -1 for neither.
    int current();

    // Opens a card of every kind in the window's project: a note, an SQL
    // card, the table, the working-tree changes (by their key), a commit
    // range, a file, the log and a shell command that has run.
    bool openEveryKind();
    // Switches the window to the project through the picker, calling
    // `meanwhile` at every turn of the window's loop until the window has
    // loaded the project's workspace.
    bool switchTo(int i, const std::function<void()>& meanwhile = {});
    // A new branch in the repository of the project and the window's refs
    // loaded again, as the change feed makes them.
    void changeRefs(int i);
    // The project's repository moves to a state a day meets now and then,
    // or back from one: HEAD detached where it stands, the other branch
    // checked out, a merge or a cherry-pick stopped on a conflicting file,
    // a merge or a revert whose conflicts are all fixed but not committed
    // yet, and the window's status and refs loaded again as the change
    // feed makes them. Answers the state it moved to.
    std::string changeState(int i, int to);
    static constexpr int kStates = 7;

    // The card frames the window shows now.
    std::vector<ui::CardView*> shownCards();
    // A left click on the card's title, as a person picks a card.
    bool clickCard(ui::CardView* view);
    // A key press to the widget with the focus, else the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Quits the window as its close button does and starts a new one on
    // the same data folder; false when it does not load again.
    bool restart();
    // Opens a second window on the other project, quits by the key and
    // starts again on the same data folder and stored settings: both windows
    // come back, each on its own project, in order. The second then closes
    // by its close button and the walk goes on in the first. False (with
    // `why` set) when they do not come back so.
    bool restartWithTwoWindows();

private:
    void openWindow();
    bool addProjectParts(DeskProject& p);

    GitSandbox sandbox_;
    std::filesystem::path data_;
    std::unique_ptr<ShellWindow> desktop_;
    std::vector<DeskProject> projects_;
};

}  // namespace tolvan::testing
