#pragma once
// The remote client of symbols, indexes and language packs: each call is one
// exchange with the box over a RemoteConnection that outlives it.

#include "TolvanCore/client/TolvanSymbolsClient.h"

namespace tolvan {

class RemoteConnection;

class RemoteSymbolsClient : public virtual TolvanSymbolsClient {
public:
    explicit RemoteSymbolsClient(RemoteConnection& box) : box_(box) {}

    TOLVAN_SYMBOLS_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    RemoteConnection& box_;
};

}  // namespace tolvan
