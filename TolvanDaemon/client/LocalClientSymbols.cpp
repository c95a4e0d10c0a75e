// LocalClient's calls on the symbol index: symbol search, index status, go
// to definition and index rebuild, unload and delete, as this computer calls them.

#include <string>
#include <vector>

#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanDaemon/box/DaemonError.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/symbols/SymbolFiles.h"

namespace tolvan {

std::vector<SymbolHit> LocalClient::definitions(const std::string& rootId, const std::string& name,
                                                const SymbolContext& context) {
    // The context is passed along with the name, so the index can take the place of the lookup
    // into account; symbols searches without one.
    return inProcess([&] { return symbols_->definitions(rootId, name, context); });
}

std::vector<SymbolHit> LocalClient::symbols(const std::string& rootId, const std::optional<std::string>& query,
                                            std::int64_t limit) {
    // No query and an empty query are the same to the index: both arrive as the empty string.
    return inProcess([&] { return symbols_->symbols(rootId, query.value_or(""), limit); });
}

SymbolStatus LocalClient::symbolStatus(const std::string& rootId) {
    return inProcess([&] { return symbols_->status(rootId); });
}

void LocalClient::rebuildIndex(const std::string& rootId) {
    // Returns no status of its own; a caller that wants to know where the index stands asks
    // symbolStatus.
    inProcess([&] { symbols_->rebuildIndex(rootId); });
}

void LocalClient::unloadIndex(const std::string& rootId) {
    // Unloading and deleting are separate service operations, and neither call here implies the
    // other.
    inProcess([&] { symbols_->unloadIndex(rootId); });
}

void LocalClient::deleteIndex(const std::string& rootId) {
    // Addresses the index by its root id alone; the file root's registration is not touched from
    // here, deleteFileRoot does that.
    inProcess([&] { symbols_->deleteIndex(rootId); });
}

}  // namespace tolvan
