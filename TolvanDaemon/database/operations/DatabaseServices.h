#pragma once
// The box's database services, built together over one shared part: the
// connections, sessions and history (DatabaseService), and one service per
// kind of operation over it. A caller takes the service that does its work;
// nothing here forwards a call.
//
// Thread-safe as each service is; the services are built once and never
// replaced.

#include <filesystem>
#include <memory>

#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/operations/DatabaseBrowse.h"
#include "TolvanDaemon/database/operations/DatabaseBundles.h"
#include "TolvanDaemon/database/operations/DatabaseExport.h"
#include "TolvanDaemon/database/operations/DatabaseGridSave.h"
#include "TolvanDaemon/database/operations/DatabaseRuns.h"

namespace tolvan {

class SecretStore;

class DatabaseServices {
public:
    // Builds the shared part on `folder` (see DatabaseService); throws when
    // its store or history cannot be opened.
    DatabaseServices(const std::filesystem::path& folder, std::shared_ptr<SecretStore> secrets);
    DatabaseServices(const std::filesystem::path& folder, std::shared_ptr<SecretStore> secrets,
                     DatabaseService::Options options);
    DatabaseServices(const DatabaseServices&) = delete;
    DatabaseServices& operator=(const DatabaseServices&) = delete;

    DatabaseService& service() { return service_; }
    DatabaseRuns& runs() { return runs_; }
    DatabaseBrowse& browse() { return browse_; }
    DatabaseGridSave& gridSave() { return gridSave_; }
    DatabaseExport& exports() { return exports_; }
    DatabaseBundles& bundles() { return bundles_; }

private:
    // First: every other service holds it, and the runs it started end in
    // it (its buffer outlives them all).
    DatabaseService service_;
    DatabaseRuns runs_;
    DatabaseBrowse browse_;
    DatabaseGridSave gridSave_;
    DatabaseExport exports_;
    DatabaseBundles bundles_;
};

}  // namespace tolvan
