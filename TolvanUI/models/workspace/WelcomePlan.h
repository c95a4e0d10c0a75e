#pragma once
// What the card column shows while no card is open: the welcome (setup steps
// or "What Next") for a project that still lacks sources or connections,
// else the empty workspace with its key hint. The facts are read from the
// window's project list, saved state and workspace once; every text and
// choice is a pure function of them. GUI thread for `of`, any thread for the
// rest.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace tolvan::ui {

class ProjectControls;
class ProjectScope;
class SystemActions;
class DeckWorkspace;
struct SavedState;

// One row of keys: the key text and what it does.
struct KeyRow {
    QString key;
    QString text;
    bool operator==(const KeyRow&) const = default;
};

// One setup step of the welcome.
struct WelcomeStep {
    int number = 0;
    QString title;
    QString detail;  // empty: none
    bool done = false;
    QString button;  // empty: none
    bool prominent = false;
    bool operator==(const WelcomeStep&) const = default;
};

struct WelcomePlan {
    bool hasProject = false;
    QString projectName;             // "This Project" when there is none
    bool projectUntouched = false;   // named "Default", without repositories or folders
    bool workspaceRecorded = false;  // a snapshot of the window's workspace was loaded or saved
    QStringList connections;         // names, in order
    QStringList repos;
    QStringList roots;
    bool changesOffered = false;  // this box, or the project lets other devices write with Git
    std::optional<QString> lastClosedTitle;

    // `saved`: what the window last loaded or saved of its workspace.
    static WelcomePlan of(const ProjectScope& projects, const SavedState& saved, const DeckWorkspace& workspace);

    bool hasSources() const { return !repos.isEmpty() || !roots.isEmpty(); }
    // The welcome instead of the empty workspace.
    bool showsWelcome() const;
    // The one line of keys under "Empty Workspace".
    QString emptyHint() const;
    // "What Next" once the project has sources, else the setup steps.
    bool showsWhatNext() const { return hasSources(); }
    QString whatNextTitle() const { return projectName + QStringLiteral(": What Next"); }
    QString setupTitle() const { return QStringLiteral("Set Up ") + projectName; }
    std::vector<KeyRow> nextKeys() const;
    std::vector<WelcomeStep> steps() const;
    std::vector<KeyRow> dailyKeys() const;
    // "Reopen <title>" while a closed card is kept.
    std::optional<QString> reopenTitle() const;
    bool offersNewSQLCard() const { return !connections.isEmpty(); }

    // How the window adds a picked folder to its project; `added` gets the
    // name of what was added once it is in.
    using AddFolder =
        std::function<QCoro::Task<>(std::string path, std::function<void(const std::string& name)> added)>;
    // Adds a folder picked in the welcome; the first folder of the untouched
    // project "Default" gives the project its name.
    static QCoro::Task<> addFolder(ProjectControls& projects, AddFolder add, std::string path);
    // Asks for a folder, then adds it as above; a cancelled choice does nothing.
    static QCoro::Task<> chooseFolder(ProjectControls& projects, AddFolder add, SystemActions& actions);

    bool operator==(const WelcomePlan&) const = default;

    static QString joinedWithOr(const QStringList& texts);
    static QString joinedWithMore(const QStringList& texts);
};

}  // namespace tolvan::ui
