#pragma once
// The in-process client of file roots, files and text search: the file
// service's operations as this computer calls them.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanFilesClient.h"

namespace tolvan {

class DaemonServices;
class FileService;
class ProjectStore;
class SearchTurns;

class LocalFilesClient : public virtual TolvanFilesClient {
public:
    explicit LocalFilesClient(const DaemonServices& services);

    TOLVAN_FILES_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    std::shared_ptr<ProjectStore> projectStore_;
    std::shared_ptr<FileService> files_;
    // Shared by copies, so the newest search of a root stops the one before
    // it whichever copy asked.
    std::shared_ptr<SearchTurns> searches_;
};

}  // namespace tolvan
