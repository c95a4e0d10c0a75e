#pragma once
// Symbols of a file root, its index, and the language packs that read them.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.
// The operations are the rows of its wire table (SymbolsWire.h).

#include "TolvanCore/client/wire/SymbolsWire.h"

namespace tolvan {

class TolvanSymbolsClient {
public:
    virtual ~TolvanSymbolsClient() = default;

    TOLVAN_SYMBOLS_WIRE(TOLVAN_WIRE_DECLARE, _)
};

}  // namespace tolvan
