#include "tests/support/client/FakeSymbolsClient.h"

#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"

namespace tolvan::testing {

std::vector<SymbolHit> FakeSymbolsClient::definitions(const std::string& rootId, const std::string& name,
                                                      const SymbolContext& context) {
    return respond<std::vector<SymbolHit>>("definitions", argList(rootId, name, context));
}

std::vector<SymbolHit> FakeSymbolsClient::symbols(const std::string& rootId, const std::optional<std::string>& query,
                                                  std::int64_t limit) {
    return respond<std::vector<SymbolHit>>("symbols", argList(rootId, query, limit));
}

SymbolStatus FakeSymbolsClient::symbolStatus(const std::string& rootId) {
    return respond<SymbolStatus>("symbolStatus", argList(rootId));
}

void FakeSymbolsClient::rebuildIndex(const std::string& rootId) { respond<void>("rebuildIndex", argList(rootId)); }

void FakeSymbolsClient::unloadIndex(const std::string& rootId) { respond<void>("unloadIndex", argList(rootId)); }

void FakeSymbolsClient::deleteIndex(const std::string& rootId) { respond<void>("deleteIndex", argList(rootId)); }

std::vector<LanguagePackInfo> FakeSymbolsClient::languagePacks() {
    return respond<std::vector<LanguagePackInfo>>("languagePacks", argList());
}

void FakeSymbolsClient::installPack(const InstallPacksRequest& request) {
    respond<void>("installPack", argList(request));
}

void FakeSymbolsClient::removePack(const std::string& packId) { respond<void>("removePack", argList(packId)); }

}  // namespace tolvan::testing
