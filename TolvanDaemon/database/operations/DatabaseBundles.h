#pragma once
// Saved connections written to and read from a connections file, over the
// database service's connection store.
// Thread-safe as the database service is: it holds nothing of its own, and
// every call blocks its caller until it answers.

#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"
#include "TolvanCore/db/bundles/PasswordExport.h"

namespace tolvan {

class DatabaseService;

class DatabaseBundles {
public:
    explicit DatabaseBundles(DatabaseService& service) : service_(service) {}
    DatabaseBundles(const DatabaseBundles&) = delete;
    DatabaseBundles& operator=(const DatabaseBundles&) = delete;

    // `local`: this computer; only it may take passwords out of the box.
    ConnectionBundle exportConnections(const std::optional<std::vector<std::string>>& ids, PasswordExport passwords,
                                       const std::optional<std::string>& passphrase, bool local);
    // Whoever imports, a file never turns on remote writes or agent queries
    // (a new connection arrives without them, a replaced one keeps its own),
    // and a replaced connection whose kind, host, port or user changed loses
    // its stored password unless the file brings one.
    ImportConnectionsResult importConnections(const ImportConnectionsRequest& request, bool local);

private:
    DatabaseService& service_;
};

}  // namespace tolvan
