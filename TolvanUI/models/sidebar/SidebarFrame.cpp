/*
 * Connects the sidebar's sections with the window: it picks the tab to show, carries out requests
 * posted to the sidebar, and handles adding folders and editing or removing connections. A request
 * waits in SidebarControls until handleRequest() takes it from the event loop, clears it and acts
 * on it. Sections do not edit or remove connections themselves; they signal an id, which is looked
 * up in the project's current list. Removal has two steps, askRemoval() to hold the question and
 * answerRemoval() to settle it.
 */
#include "TolvanUI/models/sidebar/SidebarFrame.h"

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/connections/ConnectionFiles.h"
#include "TolvanUI/models/connections/ConnectionSheetTexts.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/FolderAdds.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/connections/ConnectionControls.h"
#include "TolvanUI/models/scope/projects/ProjectControls.h"
#include "TolvanUI/models/scope/sidebar/SidebarControls.h"
#include "TolvanUI/models/sidebar/ConnectionsSection.h"
#include "TolvanUI/models/sidebar/FilesSection.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"

namespace tolvan::ui {

// Both sections are created with this object as parent. The file roots callback captures the
// address of folderAdding and not `areas`, because that parameter ends with the constructor.
SidebarFrame::SidebarFrame(Areas areas, SystemActions& system, ConnectionFiles* files, std::optional<SidebarTab> only,
                           QObject* parent)
    : QObject(parent),
      areas_(areas),
      window_(&areas.sidebar),
      adding_(&areas.folderAdding),
      system_(system),
      files_(files),
      only_(only),
      connections_(new ConnectionsSection({areas.schemas, areas.projects, areas.sidebar, areas.cards}, this)),
      filesSection_(new FilesSection(
          {areas.tree, areas.projects, areas.git, areas.sidebar, areas.cards,
           [adding = &areas.folderAdding] { return adding->loadFileRoots(); }},
          system, [this] { auto picking = chooseFolder(); }, this)) {
    connect(connections_, &ConnectionsSection::editWanted, this, [this](const QString& id) { edit(id.toStdString()); });
    connect(connections_, &ConnectionsSection::removalWanted, this,
            [this](const QString& id) { askRemoval(id.toStdString()); });
    // Queued: the request is cleared outside the signal that announced it.
    connect(&areas.sidebar, &SidebarControls::sidebarRequestChanged, this, &SidebarFrame::handleRequest,
            Qt::QueuedConnection);
    // A request posted before the sidebar existed is taken now.
    QMetaObject::invokeMethod(this, &SidebarFrame::handleRequest, Qt::QueuedConnection);
}

SidebarFrame::~SidebarFrame() = default;

// A fixed tab wins over everything, even a closed window. Without one, Git is the answer once the
// window is gone, as the areas can no longer be read.
SidebarTab SidebarFrame::shownTab() const {
    if (only_) return *only_;
    if (!windowAlive()) return SidebarTab::Git;
    return SidebarTabs::shown({areas_.sidebar, areas_.projects, areas_.git, areas_.preferences});
}

// Can run with nothing to do: the constructor's queued call and a queued signal may both arrive
// for one request, and the second finds none and returns.
void SidebarFrame::handleRequest() {
    if (!windowAlive()) return;
    const std::optional<SidebarRequest> request = areas_.sidebar.sidebarRequest();
    if (!request) return;
    // Cleared before acting, so a request posted while this one is carried out is not wiped.
    // `request` is a copy and stays valid.
    areas_.sidebar.setSidebarRequest(std::nullopt);
    switch (request->kind) {
        case SidebarRequest::Kind::Add:
            // Db asks for a connection, Git and Files share the folder chooser, and any other tab
            // is ignored.
            if (request->tab == SidebarTab::Db) {
                addConnection();
            } else if (request->tab == SidebarTab::Git || request->tab == SidebarTab::Files) {
                addFolder();
            }
            break;
        case SidebarRequest::Kind::ExportConnections:
            // files_ may be null, in which case export and import requests are taken and dropped.
            if (files_) files_->runCommand(QString::fromLatin1(ConnectionFiles::kExportCommand));
            break;
        case SidebarRequest::Kind::ImportConnections:
            if (files_) files_->runCommand(QString::fromLatin1(ConnectionFiles::kImportCommand));
            break;
    }
}

void SidebarFrame::addConnection() {
    if (windowAlive()) areas_.workspace.setAsksForConnection(true);
}

// An id no longer in the project's list opens nothing.
void SidebarFrame::edit(const std::string& connectionId) {
    if (!windowAlive()) return;
    if (auto connection = findConnection(connectionId)) areas_.git.setEditConnection(std::move(connection));
}

void SidebarFrame::addFolder() { auto picking = chooseFolder(); }

// The coroutine can outlast the sidebar, so it keeps its own QPointer and does not touch members
// after the chooser until that is checked.
QCoro::Task<> SidebarFrame::chooseFolder() {
    QPointer<SidebarFrame> self(this);
    PickRequest request;
    request.title = QStringLiteral("Add a Repo or a Folder");
    request.startFolder = areas_.projects.projectFolder();
    QCoro::Task<std::optional<QString>> picking = system_.pickFolder(std::move(request));
    const std::optional<QString> picked = co_await std::move(picking);
    // `self` must be tested first, since reading adding_ needs a live object; adding_ then covers
    // a window that closed while the chooser was up.
    if (!self || !adding_ || !picked) co_return;
    QCoro::Task<> adding = adding_->addFolder(picked->toStdString(), std::nullopt, AddOrigin::Window);
    co_await std::move(adding);
}

// Returns a copy, so a connection held for editing or for the removal question does not depend on
// the list staying unchanged.
std::optional<DBConnection> SidebarFrame::findConnection(const std::string& id) const {
    if (!windowAlive()) return std::nullopt;
    for (const DBConnection& connection : areas_.projects.connections())
        if (connection.id == id) return connection;
    return std::nullopt;
}

void SidebarFrame::askRemoval(const std::string& connectionId) {
    auto connection = findConnection(connectionId);
    // Compares whole connections: asking again about the same one emits nothing, while one edited
    // since then replaces the question.
    if (!connection || removing_ == connection) return;
    removing_ = std::move(connection);
    Q_EMIT removingChanged();
}

// Without a connection the title still reads as a sentence: "Remove the connection?".
QString SidebarFrame::removalTitle(const std::optional<DBConnection>& connection) {
    const QString name = connection ? QString::fromStdString(connection->name) : QStringLiteral("the connection");
    return QStringLiteral("Remove ") + name + QStringLiteral("?");
}

QString SidebarFrame::removalNote(const DBConnection& connection) const {
    if (!windowAlive()) return {};
    return ConnectionSheetTexts::removalNote(connection, areas_.projects.projects(), areas_.projects.projectId());
}

// The deletion goes by `presented`: an answer for a connection other than the one in removing_
// leaves that question open, but still deletes `presented` when `remove` is set.
void SidebarFrame::answerRemoval(const std::string& presented, bool remove) {
    if (removing_ && removing_->id == presented) {
        removing_.reset();
        Q_EMIT removingChanged();
    }
    if (!remove || !windowAlive()) return;
    auto removing = areas_.schemas.deleteConnection(presented);
}

}  // namespace tolvan::ui
