#include "tests/support/client/FakeHistoryClient.h"

#include "TolvanCore/db/HistoryEntry.h"
#include "TolvanCore/db/RenderSnippetRequest.h"
#include "TolvanCore/db/RenderedSQL.h"
#include "TolvanCore/db/Snippet.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan::testing {

TOLVAN_HISTORY_WIRE(TOLVAN_WIRE_FAKE, FakeHistoryClient)

}  // namespace tolvan::testing
