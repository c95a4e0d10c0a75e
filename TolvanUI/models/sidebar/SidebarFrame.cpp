#include "TolvanUI/models/sidebar/SidebarFrame.h"

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/connections/ConnectionFiles.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/connections/ConnectionSheetTexts.h"
#include "TolvanUI/models/git/state/GitLoads.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/sidebar/ConnectionsSection.h"
#include "TolvanUI/models/sidebar/FilesSection.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

SidebarFrame::SidebarFrame(AppModel& model, SystemActions& system, ConnectionFiles* files,
                           std::optional<SidebarTab> only, QObject* parent)
    : QObject(parent), model_(&model), system_(system), files_(files), only_(only),
      connections_(new ConnectionsSection(
          {model.connectionSchemas(), model.projectList(), model.sidebar(), model.cardLookup()}, this)),
      filesSection_(new FilesSection({model.fileTree(), model.projectList(), model.git(), model.sidebar(),
                                      model.cardLookup(), [window = &model] { return window->folderAdding().loadFileRoots(); }},
                                     system, [this] { auto picking = chooseFolder(); }, this)) {
    connect(connections_, &ConnectionsSection::editWanted, this,
            [this](const QString& id) { edit(id.toStdString()); });
    connect(connections_, &ConnectionsSection::removalWanted, this,
            [this](const QString& id) { askRemoval(id.toStdString()); });
    // Queued: the request is cleared outside the signal that announced it.
    connect(&model.sidebar(), &SidebarState::sidebarRequestChanged, this, &SidebarFrame::handleRequest,
            Qt::QueuedConnection);
    // A request posted before the sidebar existed is taken now.
    QMetaObject::invokeMethod(this, &SidebarFrame::handleRequest, Qt::QueuedConnection);
}

SidebarFrame::~SidebarFrame() = default;

SidebarTab SidebarFrame::shownTab() const {
    if (only_) return *only_;
    if (!model_) return SidebarTab::Git;
    return SidebarTabs::shown({model_->sidebar(), model_->scope(), model_->git(), model_->preferences()});
}

void SidebarFrame::handleRequest() {
    if (!model_) return;
    const std::optional<SidebarRequest> request = model_->sidebar().sidebarRequest();
    if (!request) return;
    model_->sidebar().setSidebarRequest(std::nullopt);
    switch (request->kind) {
        case SidebarRequest::Kind::Add:
            if (request->tab == SidebarTab::Db) {
                addConnection();
            } else if (request->tab == SidebarTab::Git || request->tab == SidebarTab::Files) {
                addFolder();
            }
            break;
        case SidebarRequest::Kind::ExportConnections:
            if (files_) files_->runCommand(QString::fromLatin1(ConnectionFiles::kExportCommand));
            break;
        case SidebarRequest::Kind::ImportConnections:
            if (files_) files_->runCommand(QString::fromLatin1(ConnectionFiles::kImportCommand));
            break;
    }
}

void SidebarFrame::addConnection() {
    if (model_) model_->workspace().setAsksForConnection(true);
}

void SidebarFrame::edit(const std::string& connectionId) {
    if (!model_) return;
    if (auto connection = findConnection(connectionId)) model_->git().loads().setEditConnection(std::move(connection));
}

void SidebarFrame::addFolder() { auto picking = chooseFolder(); }

QCoro::Task<> SidebarFrame::chooseFolder() {
    QPointer<SidebarFrame> self(this);
    PickRequest request;
    request.title = QStringLiteral("Add a Repo or a Folder");
    QCoro::Task<std::optional<QString>> picking = system_.pickFolder(std::move(request));
    const std::optional<QString> picked = co_await std::move(picking);
    if (!self || !model_ || !picked) co_return;
    QCoro::Task<> adding = model_->folderAdding().addFolder(picked->toStdString(), std::nullopt, AddOrigin::Window);
    co_await std::move(adding);
}

std::optional<DBConnection> SidebarFrame::findConnection(const std::string& id) const {
    if (!model_) return std::nullopt;
    for (const DBConnection& connection : model_->projectList().connections())
        if (connection.id == id) return connection;
    return std::nullopt;
}

void SidebarFrame::askRemoval(const std::string& connectionId) {
    auto connection = findConnection(connectionId);
    if (!connection || removing_ == connection) return;
    removing_ = std::move(connection);
    Q_EMIT removingChanged();
}

QString SidebarFrame::removalTitle(const std::optional<DBConnection>& connection) {
    const QString name = connection ? QString::fromStdString(connection->name) : QStringLiteral("the connection");
    return QStringLiteral("Remove ") + name + QStringLiteral("?");
}

QString SidebarFrame::removalNote(const DBConnection& connection) const {
    if (!model_) return {};
    return ConnectionSheetTexts::removalNote(connection, model_->projectList().projects(), model_->projectList().projectId());
}

void SidebarFrame::answerRemoval(const std::string& presented, bool remove) {
    if (removing_ && removing_->id == presented) {
        removing_.reset();
        Q_EMIT removingChanged();
    }
    if (!remove || !model_) return;
    auto removing = model_->connectionSchemas().deleteConnection(presented);
}

}  // namespace tolvan::ui
