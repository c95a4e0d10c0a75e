#pragma once
// The sidebar's frame: which tab's section it shows (`only` fixes one and
// leaves out the saved workspaces and the tab bar), the requests other
// parts of the window post to it (each taken once), and the questions and
// sheets its sections open: the window's new-connection and edit sheets,
// the removal question, the export sheet and the connections-file and
// folder pickers. The sheets are the window's own; this only asks for
// them. It receives the window's areas it reaches, all owned by the window
// model, which outlives every sidebar but may go first in a test. GUI thread
// only; tasks check this object and the areas after every await.

#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/scope/SidebarFrameAreas.h"
#include "TolvanUI/models/scope/sidebar/SidebarRequest.h"

namespace tolvan::ui {

class ConnectionFiles;
class ConnectionsSection;
class FilesSection;
class SystemActions;

class SidebarFrame : public QObject {
    Q_OBJECT
public:
    using Areas = SidebarFrameAreas;

    // `files` carries out export and import; without it those requests do nothing.
    SidebarFrame(Areas areas, SystemActions& system, ConnectionFiles* files, std::optional<SidebarTab> only,
                 QObject* parent = nullptr);
    ~SidebarFrame() override;

    const std::optional<SidebarTab>& only() const { return only_; }
    // `only` when set, else the window's chosen tab when it is offered, else Git.
    SidebarTab shownTab() const;
    ConnectionsSection& connections() const { return *connections_; }
    FilesSection& filesSection() const { return *filesSection_; }

    // Takes the pending request, if any, and acts on it.
    void handleRequest();

    // The window's new-connection sheet.
    void addConnection();
    void edit(const std::string& connectionId);
    // The sections' add action: the folder picker, then the folder goes to
    // the project (the model asks about repositories inside it).
    void addFolder();
    QCoro::Task<> chooseFolder();

    // The removal question: asked for one connection at a time.
    const std::optional<DBConnection>& removing() const { return removing_; }
    void askRemoval(const std::string& connectionId);
    // "Remove <name>?", "the connection" standing in for a missing one.
    static QString removalTitle(const std::optional<DBConnection>& connection);
    QString removalNote(const DBConnection& connection) const;
    // Answers the question that showed `presented`; Remove deletes it.
    void answerRemoval(const std::string& presented, bool remove);

Q_SIGNALS:
    void removingChanged();

private:
    std::optional<DBConnection> findConnection(const std::string& id) const;

    // Whether the window model and so every area is still there.
    bool windowAlive() const { return !window_.isNull(); }

    Areas areas_;
    QPointer<SidebarControls> window_;
    QPointer<FolderAdds> adding_;
    SystemActions& system_;
    QPointer<ConnectionFiles> files_;
    std::optional<SidebarTab> only_;
    ConnectionsSection* connections_ = nullptr;  // child
    FilesSection* filesSection_ = nullptr;       // child
    std::optional<DBConnection> removing_;
};

}  // namespace tolvan::ui
