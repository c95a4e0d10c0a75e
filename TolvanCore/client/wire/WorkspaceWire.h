#pragma once
// Projects, investigations, the recent items and the box's storage on the
// wire (see WireOp.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

struct Uuid;
struct Project;
struct Investigation;
struct InvestigationSummary;
struct NewInvestigation;
struct RecentItem;
struct StorageReport;
struct MemoryFreed;
struct DiskCleaned;
struct StorageRules;

// clang-format off
#define TOLVAN_WORKSPACE_WIRE(OP, C)                                                                                 \
    OP(C, plain, std::vector<Project>, projects, void, "GET", "/projects", (), (), ())                               \
    /* Sent to the path of the project's own id. */                                                                   \
    OP(C, own, Project, saveProject, Project, "PUT", "/projects/:id", (), (const Project& project), (project))       \
    OP(C, plain, void, deleteProject, void, "DELETE", "/projects/:id", (), (const std::string& projectId),           \
       (projectId))                                                                                                   \
    OP(C, plain, std::vector<InvestigationSummary>, investigations, void, "GET", "/investigations", ("project"),     \
       (const std::string& projectId), (projectId))                                                                   \
    OP(C, plain, Investigation, investigation, void, "GET", "/investigations/:id", (),                               \
       (const Uuid& investigationId), (investigationId))                                                              \
    /* None when the box's revision is `knownRevision` (no revision counts as 0); the revision goes as "revision"   \
       and as If-None-Match, and a 304 is the answer "unchanged". */                                                  \
    OP(C, own, std::optional<Investigation>, investigationRevision, void, "GET", "/investigations/:id",              \
       ("revision"), (const Uuid& investigationId, std::optional<std::int64_t> knownRevision),                        \
       (investigationId, knownRevision))                                                                              \
    OP(C, plain, Investigation, createInvestigation, NewInvestigation, "POST", "/investigations", (),                \
       (const NewInvestigation& request), (request))                                                                  \
    /* Sent to the path of the investigation's own id. */                                                             \
    OP(C, own, Investigation, saveInvestigation, Investigation, "PUT", "/investigations/:id", (),                    \
       (const Investigation& investigation), (investigation))                                                         \
    OP(C, plain, void, deleteInvestigation, void, "DELETE", "/investigations/:id", (),                               \
       (const Uuid& investigationId), (investigationId))                                                              \
    OP(C, plain, std::vector<RecentItem>, recent, void, "GET", "/recent", ("project"),                               \
       (const std::string& projectId), (projectId))                                                                   \
    /* The project goes in the query, the items as the body. */                                                       \
    OP(C, own, std::vector<RecentItem>, setRecent, std::vector<RecentItem>, "PUT", "/recent", ("project"),          \
       (const std::vector<RecentItem>& items, const std::string& projectId), (items, projectId))                      \
    OP(C, plain, StorageReport, storage, void, "GET", "/storage", (), (), ())                                        \
    /* Both send the empty record "{}". */                                                                            \
    OP(C, own, MemoryFreed, freeMemory, void, "POST", "/storage/free-memory", (), (), ())                           \
    OP(C, own, DiskCleaned, cleanDisk, void, "POST", "/storage/clean-disk", (), (), ())                             \
    OP(C, plain, StorageRules, setStorageRules, StorageRules, "PUT", "/storage/rules", (),                           \
       (const StorageRules& rules), (rules))
// clang-format on

namespace wire {
TOLVAN_WORKSPACE_WIRE(TOLVAN_WIRE_ROW, _)
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/ProjectRoutes.cpp, InvestigationRoutes.cpp, RecentRoutes.cpp and
// StorageRoutes.cpp (see Serves).
namespace routes {
struct Projects;
struct Investigations;
struct Recent;
struct Storage;
void projects(const Projects&, Serves<wire::projects>);
void saveProject(const Projects&, Serves<wire::saveProject>);
void deleteProject(const Projects&, Serves<wire::deleteProject>);
void investigations(const Investigations&, Serves<wire::investigations>);
void investigation(const Investigations&, Serves<wire::investigation>);
void investigationRevision(const Investigations&, Serves<wire::investigationRevision>);
void createInvestigation(const Investigations&, Serves<wire::createInvestigation>);
void saveInvestigation(const Investigations&, Serves<wire::saveInvestigation>);
void deleteInvestigation(const Investigations&, Serves<wire::deleteInvestigation>);
void recent(const Recent&, Serves<wire::recent>);
void setRecent(const Recent&, Serves<wire::setRecent>);
void storage(const Storage&, Serves<wire::storage>);
void freeMemory(const Storage&, Serves<wire::freeMemory>);
void cleanDisk(const Storage&, Serves<wire::cleanDisk>);
void setStorageRules(const Storage&, Serves<wire::setStorageRules>);
}  // namespace routes
TOLVAN_WORKSPACE_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
