#include "TolvanDaemon/client/local/LocalWorkspaceClient.h"

#include <set>

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/box/StorageService.h"
#include "TolvanDaemon/client/local/InProcessCall.h"
#include "TolvanDaemon/workspace/InvestigationStore.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {

LocalWorkspaceClient::LocalWorkspaceClient(const DaemonServices& services)
    : RoutedWorkspaceClient(services),
      investigations_(services.investigations),
      projectStore_(services.projects),
      storage_(services.storage) {}

std::vector<Project> LocalWorkspaceClient::projects() {
    return inProcess([&] { return projectStore_->list(); });
}

Project LocalWorkspaceClient::saveProject(const Project& project) {
    // This computer's own windows may set the sharing switches.
    return inProcess([&] { return projectStore_->save(project, true); });
}

void LocalWorkspaceClient::deleteProject(const std::string& projectId) {
    inProcess([&] { projectStore_->remove(projectId); });
}

std::vector<InvestigationSummary> LocalWorkspaceClient::investigations(const std::string& projectId) {
    return inProcess([&] {
        // Only a check that the project exists; the list is then asked with
        // the project as given.
        projectStore_->project(projectId);
        return investigations_->summaries(projectId);
    });
}

Investigation LocalWorkspaceClient::investigation(const Uuid& investigationId) {
    return inProcess([&] { return investigations_->investigation(investigationId); });
}

std::optional<Investigation> LocalWorkspaceClient::investigationRevision(const Uuid& investigationId,
                                                                         std::optional<std::int64_t> knownRevision) {
    return inProcess([&]() -> std::optional<Investigation> {
        Investigation stored = investigations_->investigation(investigationId);
        // Reported opened on every call, changed or not: a window polling its
        // workspace keeps the project's indexes warm.
        if (stored.project) projectStore_->open(*stored.project);
        if (stored.revision.value_or(0) == knownRevision.value_or(0)) return std::nullopt;
        return stored;
    });
}

Investigation LocalWorkspaceClient::createInvestigation(const NewInvestigation& request) {
    return inProcess([&] {
        NewInvestigation resolved = request;
        resolved.project = projectStore_->project(request.project).id;
        return investigations_->create(resolved);
    });
}

Investigation LocalWorkspaceClient::saveInvestigation(const Investigation& investigation) {
    // This computer may edit files on every root: no stored draft is kept back.
    return inProcess([&] { return investigations_->save(investigation, std::set<std::string>{}); });
}

void LocalWorkspaceClient::deleteInvestigation(const Uuid& investigationId) {
    inProcess([&] { investigations_->deleteInvestigation(investigationId); });
}

std::vector<RecentItem> LocalWorkspaceClient::recent(const std::string& projectId) {
    return inProcess([&] {
        const Project project = projectStore_->project(projectId);
        return investigations_->recent(project.id);
    });
}

std::vector<RecentItem> LocalWorkspaceClient::setRecent(const std::vector<RecentItem>& items,
                                                        const std::string& projectId) {
    return inProcess([&] {
        const Project project = projectStore_->project(projectId);
        return investigations_->setRecent(items, project.id);
    });
}

StorageReport LocalWorkspaceClient::storage() {
    return inProcess([&] { return storage_->report(); });
}

MemoryFreed LocalWorkspaceClient::freeMemory() {
    return inProcess([&] { return storage_->freeMemory(); });
}

DiskCleaned LocalWorkspaceClient::cleanDisk() {
    // The storage service runs the clean with the manual flag set, as the
    // route does; the periodic janitor is the one that leaves it clear.
    return inProcess([&] { return storage_->cleanDisk(); });
}

StorageRules LocalWorkspaceClient::setStorageRules(const StorageRules& rules) {
    // The file service keeps the rules exactly as given once it accepts them.
    return inProcess([&] {
        storage_->setRules(rules);
        return rules;
    });
}

}  // namespace tolvan
