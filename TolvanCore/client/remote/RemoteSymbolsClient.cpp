/*
 * Carries symbol, index and language pack calls to the box, with table-made bodies except for the
 * definition lookup.
 */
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

TOLVAN_SYMBOLS_WIRE(TOLVAN_WIRE_REMOTE, RemoteSymbolsClient)

std::vector<SymbolHit> RemoteSymbolsClient::definitions(const std::string& rootId, const std::string& name,
                                                        const SymbolContext& context) {
    // The name and its context travel together in the body, while the root id is passed separately
    // ahead of them.
    return box_.call(wire::definitions, rootId, SymbolDefinitionsRequest{name, context});
}

}  // namespace tolvan
