#include "TolvanDaemon/client/local/LocalSymbolsClient.h"

#include <string>
#include <vector>

#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/local/InProcessCall.h"
#include "TolvanDaemon/files/SymbolFiles.h"
#include "TolvanDaemon/packs/PackStore.h"

namespace tolvan {

LocalSymbolsClient::LocalSymbolsClient(const DaemonServices& services)
    : RoutedSymbolsClient(services), packs_(services.packs), symbols_(services.symbols) {}

std::vector<SymbolHit> LocalSymbolsClient::definitions(const std::string& rootId, const std::string& name,
                                                       const SymbolContext& context) {
    return inProcess([&] { return symbols_->definitions(rootId, name, context); });
}

std::vector<SymbolHit> LocalSymbolsClient::symbols(const std::string& rootId, const std::optional<std::string>& query,
                                                   std::int64_t limit) {
    return inProcess([&] { return symbols_->symbols(rootId, query.value_or(""), limit); });
}

SymbolStatus LocalSymbolsClient::symbolStatus(const std::string& rootId) {
    return inProcess([&] { return symbols_->status(rootId); });
}

void LocalSymbolsClient::rebuildIndex(const std::string& rootId) {
    inProcess([&] { symbols_->rebuildIndex(rootId); });
}

void LocalSymbolsClient::unloadIndex(const std::string& rootId) {
    inProcess([&] { symbols_->unloadIndex(rootId); });
}

void LocalSymbolsClient::deleteIndex(const std::string& rootId) {
    inProcess([&] { symbols_->deleteIndex(rootId); });
}

std::vector<LanguagePackInfo> LocalSymbolsClient::languagePacks() {
    return inProcess([&] { return packs_->list(); });
}

void LocalSymbolsClient::installPack(const InstallPacksRequest& request) {
    inProcess([&] { packs_->install(request.ids); });
}

void LocalSymbolsClient::removePack(const std::string& packId) {
    inProcess([&] { packs_->remove(packId); });
}

}  // namespace tolvan
