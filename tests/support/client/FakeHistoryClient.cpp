/*
 * Generates the history area's fake calls from its wire table, each logged and answered through
 * the shared script.
 */
#include "tests/support/client/FakeHistoryClient.h"

#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/RenderSnippetRequest.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan::testing {

TOLVAN_HISTORY_WIRE(TOLVAN_WIRE_FAKE, FakeHistoryClient)

}  // namespace tolvan::testing
