#include "TolvanCore/client/remote/RemoteSymbolsClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolDefinitionsRequest.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"

namespace tolvan {

std::vector<SymbolHit> RemoteSymbolsClient::definitions(const std::string& rootId, const std::string& name,
                                                        const SymbolContext& context) {
    return box_.request<std::vector<SymbolHit>>("POST", filesPath(rootId, "/definitions"),
                                                SymbolDefinitionsRequest{name, context});
}

std::vector<SymbolHit> RemoteSymbolsClient::symbols(const std::string& rootId, const std::optional<std::string>& query,
                                                    std::int64_t limit) {
    return box_.request<std::vector<SymbolHit>>(
        "GET", filesPath(rootId, "/symbols") +
                   RemoteConnection::queryString({{"limit", std::to_string(limit)}, {"q", query}}));
}

SymbolStatus RemoteSymbolsClient::symbolStatus(const std::string& rootId) {
    return box_.request<SymbolStatus>("GET", filesPath(rootId, "/symbols/status"));
}

void RemoteSymbolsClient::rebuildIndex(const std::string& rootId) {
    box_.sendNothing("POST", filesPath(rootId, "/index/rebuild"));
}

void RemoteSymbolsClient::unloadIndex(const std::string& rootId) {
    box_.sendNothing("POST", filesPath(rootId, "/index/unload"));
}

void RemoteSymbolsClient::deleteIndex(const std::string& rootId) {
    box_.sendNothing("DELETE", filesPath(rootId, "/index"));
}

std::vector<LanguagePackInfo> RemoteSymbolsClient::languagePacks() {
    return box_.request<std::vector<LanguagePackInfo>>("GET", "v1/packs");
}

void RemoteSymbolsClient::installPack(const InstallPacksRequest& request) {
    box_.sendNothing("POST", "v1/packs/install", encodeJson(request));
}

void RemoteSymbolsClient::removePack(const std::string& packId) {
    box_.sendNothing("DELETE", "v1/packs/" + RemoteConnection::pathSegment(packId));
}

}  // namespace tolvan
