// RemoteClient's calls on compose stacks, symbols, language packs, indexes and storage.

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolDefinitionsRequest.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"

namespace tolvan {
// The root is named in the query here and not in the path, unlike the calls built with
// filesPath().
ComposeStatus RemoteClient::composeStacks(const std::string& rootId) {
    return request<ComposeStatus>("GET", "v1/compose" + queryString({{"root", rootId}}));
}

// The answer is a full ComposeStatus, the same type composeStacks() gives, so a caller can show it
// without asking again.
ComposeStatus RemoteClient::composeAction(const ComposeActionRequest& request) {
    return this->request<ComposeStatus>("POST", "v1/compose/action", request);
}

// A lookup sent as POST, because the context is a structure that goes in the body as JSON.
std::vector<SymbolHit> RemoteClient::definitions(const std::string& rootId, const std::string& name,
                                                 const SymbolContext& context) {
    return request<std::vector<SymbolHit>>("POST", filesPath(rootId, "/definitions"),
                                           SymbolDefinitionsRequest{name, context});
}

// A missing query leaves "q" out, while an empty one is still sent as an item.
std::vector<SymbolHit> RemoteClient::symbols(const std::string& rootId, const std::optional<std::string>& query,
                                             std::int64_t limit) {
    return request<std::vector<SymbolHit>>(
        "GET", filesPath(rootId, "/symbols") + queryString({{"limit", std::to_string(limit)}, {"q", query}}));
}

SymbolStatus RemoteClient::symbolStatus(const std::string& rootId) {
    return request<SymbolStatus>("GET", filesPath(rootId, "/symbols/status"));
}

std::vector<LanguagePackInfo> RemoteClient::languagePacks() {
    return request<std::vector<LanguagePackInfo>>("GET", "v1/packs");
}

// The answer's body is dropped, so a normal return says no more than that the box accepted the
// request. languagePacks() asks for the list anew.
void RemoteClient::installPack(const InstallPacksRequest& request) {
    sendNothing("POST", "v1/packs/install", encodeJson(request));
}

void RemoteClient::removePack(const std::string& packId) { sendNothing("DELETE", "v1/packs/" + pathSegment(packId)); }

// Posts with no body at all, so makeRequest() sets no Content-Type either. freeMemory() and
// cleanDisk() differ: their Empty{} is sent as an empty JSON object.
void RemoteClient::rebuildIndex(const std::string& rootId) { sendNothing("POST", filesPath(rootId, "/index/rebuild")); }

StorageReport RemoteClient::storage() { return request<StorageReport>("GET", "v1/storage"); }

MemoryFreed RemoteClient::freeMemory() { return request<MemoryFreed>("POST", "v1/storage/free-memory", Empty{}); }

DiskCleaned RemoteClient::cleanDisk() { return request<DiskCleaned>("POST", "v1/storage/clean-disk", Empty{}); }

// Sends the complete rules, not a change to them, so start from the current values to keep the
// ones you do not mean to alter.
StorageRules RemoteClient::setStorageRules(const StorageRules& rules) {
    return request<StorageRules>("PUT", "v1/storage/rules", rules);
}

void RemoteClient::unloadIndex(const std::string& rootId) { sendNothing("POST", filesPath(rootId, "/index/unload")); }

// Uses the bare "/index" path with DELETE, while rebuilding and unloading are POSTs to routes
// below it.
void RemoteClient::deleteIndex(const std::string& rootId) { sendNothing("DELETE", filesPath(rootId, "/index")); }

}  // namespace tolvan
