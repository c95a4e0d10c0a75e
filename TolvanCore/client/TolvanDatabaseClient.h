#pragma once
// Saved connections and the work on one database: its schema, browsing,
// counting, queries and their buffered results, tails and exports.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.
// The operations are the rows of its wire table (DatabaseWire.h).

#include "TolvanCore/client/wire/DatabaseWire.h"

namespace tolvan {

class TolvanDatabaseClient {
public:
    virtual ~TolvanDatabaseClient() = default;

    TOLVAN_DATABASE_WIRE(TOLVAN_WIRE_DECLARE, _)
};

}  // namespace tolvan
