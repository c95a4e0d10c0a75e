/*
 * Expands the write area's wire table with TOLVAN_WIRE_FAKE for FakeDBWriteClient.
 */
#include "tests/support/client/FakeDBWriteClient.h"

#include "TolvanCore/write/WriteRequest.h"
#include "TolvanCore/write/WriteResult.h"

namespace tolvan::testing {

TOLVAN_DBWRITE_WIRE(TOLVAN_WIRE_FAKE, FakeDBWriteClient)

}  // namespace tolvan::testing
