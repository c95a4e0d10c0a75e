#pragma once
// File roots, their listings, reads and writes, file finding, text search and
// search scopes.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.
// The operations are the rows of its wire table (FilesWire.h).

#include "TolvanCore/client/wire/FilesWire.h"

namespace tolvan {

class TolvanFilesClient {
public:
    virtual ~TolvanFilesClient() = default;

    TOLVAN_FILES_WIRE(TOLVAN_WIRE_DECLARE, _)
};

}  // namespace tolvan
