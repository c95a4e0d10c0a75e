/*
 * Generates the workspace area's fake calls from its wire table; saved records are only logged,
 * and later reads return what the test scripted.
 */
#include "tests/support/client/FakeWorkspaceClient.h"

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"

namespace tolvan::testing {

TOLVAN_WORKSPACE_WIRE(TOLVAN_WIRE_FAKE, FakeWorkspaceClient)

}  // namespace tolvan::testing
