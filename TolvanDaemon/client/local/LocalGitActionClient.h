#pragma once
// The in-process client of the Git actions: each one calls the Git service as this
// computer's own window, with no gate and no log, and answers what the
// box's route answers for the admin socket.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanGitActionClient.h"

namespace tolvan {

class DaemonServices;
class FileService;
class GitServices;
class SymbolFiles;

class LocalGitActionClient : public virtual TolvanGitActionClient {
public:
    explicit LocalGitActionClient(const DaemonServices& services);

    using TolvanGitActionClient::fetch;
    TOLVAN_GITACTION_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    std::shared_ptr<FileService> files_;
    std::shared_ptr<SymbolFiles> symbols_;
    std::shared_ptr<GitServices> git_;
};

}  // namespace tolvan
