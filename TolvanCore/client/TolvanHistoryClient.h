#pragma once
// The query history and the SQL snippets.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here. The operations are
// the rows of its wire table (HistoryWire.h).

#include "TolvanCore/client/wire/HistoryWire.h"

namespace tolvan {

class TolvanHistoryClient {
public:
    virtual ~TolvanHistoryClient() = default;

    TOLVAN_HISTORY_WIRE(TOLVAN_WIRE_DECLARE, _)
};

}  // namespace tolvan
