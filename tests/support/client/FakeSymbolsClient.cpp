/*
 * Generates the symbol area's fake calls from its wire table, each logged and answered through the
 * shared script.
 */
#include "tests/support/client/FakeSymbolsClient.h"

#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"

namespace tolvan::testing {

TOLVAN_SYMBOLS_WIRE(TOLVAN_WIRE_FAKE, FakeSymbolsClient)

}  // namespace tolvan::testing
