#pragma once
// A window's SQL library over the seams' fakes, for the tests of the query
// card's parts that work through it (the history panel, the snippet editor):
// the library itself on a scripted box, telling a fake reporter what failed,
// opening through a fake card lookup and reading the connection "pg"
// ("Shop DB") from fake schema reads. GUI thread only.

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeCardLookup.h"
#include "tests/TolvanUI/support/FakeReporter.h"
#include "tests/TolvanUI/support/FakeSchemaReads.h"

namespace tolvan::ui::testing {

struct QueryLibraryRig {
    QueryLibraryRig() {
        DBConnection pg;
        pg.id = "pg";
        pg.name = "Shop DB";
        schemas.connections = {pg};
    }

    BoxHarness h;
    FakeReporter reporter;
    FakeCardLookup cards{h.calls(), h.clock};
    FakeSchemaReads schemas;
    SQLLibrary library{reporter, cards, schemas, h.calls(), h.clock};
};

}  // namespace tolvan::ui::testing
