/*
 * Generates the file area's fake calls from its wire table; they answer from the script and touch
 * no disk.
 */
#include "tests/support/client/FakeFilesClient.h"

#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"

namespace tolvan::testing {

// A row marked hand expands to nothing here.
TOLVAN_FILES_WIRE(TOLVAN_WIRE_FAKE, FakeFilesClient)

}  // namespace tolvan::testing
