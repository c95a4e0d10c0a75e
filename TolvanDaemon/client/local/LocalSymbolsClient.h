#pragma once
// The in-process client of the symbol index (symbol search, index status, go
// to definition and index rebuild, unload and delete) and of the box's
// language packs, as this computer calls them.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanSymbolsClient.h"

namespace tolvan {

class DaemonServices;
class PackStore;
class SymbolFiles;

class LocalSymbolsClient : public virtual TolvanSymbolsClient {
public:
    explicit LocalSymbolsClient(const DaemonServices& services);

    TOLVAN_SYMBOLS_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    std::shared_ptr<PackStore> packs_;
    std::shared_ptr<SymbolFiles> symbols_;
};

}  // namespace tolvan
