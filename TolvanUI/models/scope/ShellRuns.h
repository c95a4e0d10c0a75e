#pragma once
// Where a window's shell commands may run and how its cards run them, as the
// card views and the command picker see the window's shell cards: whether a
// place allows commands, the places and their names, what a shell card's
// command runs through, the run marks of a file's tasks, running a file's
// command in a new shell card, and what the picker offers. Implemented by the
// window's ShellCards; a QObject so that a holder can tell when it is gone.
// GUI thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/tasks/ShellEntry.h"
#include "TolvanUI/models/cards/ScrollMemory.h"

namespace tolvan::ui {

class FileCardModel;
class ShellCardModel;
class WorkspaceCard;

struct ShellTarget {
    std::string id;  // a root's or a worktree's id
    QString label;
    bool operator==(const ShellTarget&) const = default;
};

struct ShellScripts {
    std::vector<ShellRecentEntry> recent;
    std::vector<ShellEntry> scripts;
    bool operator==(const ShellScripts&) const = default;
};

class ShellRuns : public QObject {
    Q_OBJECT
public:
    explicit ShellRuns(QObject* parent = nullptr) : QObject(parent) {}

    virtual bool shellAllowed(const std::string& id) const = 0;
    virtual std::vector<ShellTarget> shellTargets() const = 0;
    // The name, then " / " and the folder.
    virtual QString shellTargetLabel(const std::string& id, const std::optional<std::string>& dir) const = 0;
    // The root's path on the box, then "/" and the folder.
    virtual QString shellTargetPath(const std::string& id, const std::optional<std::string>& dir) const = 0;
    virtual QString shellRootLabel(const std::string& id) const = 0;
    // The docker compose exec line a card's command runs through, when it
    // runs inside a service: the box's own line of the shown run when that
    // run had the card's command and service, else the line as planned.
    virtual std::optional<QString> whatRuns(const ShellCardModel& card) const = 0;
    // What a card without runs says about where its command will run.
    virtual QStringList explanation(const ShellCardModel& card) const = 0;
    // The service menu's label: the service and its state, or this place.
    virtual QString serviceLabel(const ShellCardModel& card) const = 0;
    // Runs a command a file defines (a Markdown block, a manifest's task) in
    // a new shell card after the file's card, in the file's folder and, for
    // a manifest whose tooling the project runs in a compose service, in that
    // service. None (with the banner) where shell commands are off.
    virtual std::shared_ptr<WorkspaceCard> runFileScript(const FileCardModel& file, const std::string& command) = 0;
    // The run marks of a manifest's tasks (a Makefile's targets, a
    // package.json's scripts) by line, and why running is off where it is;
    // none for a file that declares no task.
    virtual std::optional<GutterRuns> gutterRuns(const std::string& rootId, const std::string& path,
                                                 const QString& text) const = 0;
    // Recent commands and the folder's scripts; never fails (what could not
    // be read is left out).
    virtual QCoro::Task<ShellScripts> readProjectScripts(std::string rootId, std::optional<std::string> dir) = 0;
};

}  // namespace tolvan::ui
