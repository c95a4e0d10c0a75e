#pragma once
// Row edits written to one database.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.
// The operations are the rows of its wire table (DBWriteWire.h).

#include "TolvanCore/client/wire/DBWriteWire.h"

namespace tolvan {

class TolvanDBWriteClient {
public:
    virtual ~TolvanDBWriteClient() = default;

    TOLVAN_DBWRITE_WIRE(TOLVAN_WIRE_DECLARE, _)
};

}  // namespace tolvan
