/*
 * Defines the database area's fake calls by expanding its wire table, so a call does no database
 * work: it logs its arguments as JSON and returns or throws what the test scripted.
 */
#include "tests/support/client/FakeDatabaseClient.h"

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"
#include "TolvanCore/db/bundles/PasswordExport.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/TableDDL.h"
#include "TolvanCore/export/ExportRequest.h"
#include "TolvanCore/export/ExportStats.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/query/TailPage.h"

namespace tolvan::testing {

// The record headers are included because the generated bodies need complete types to build
// answers and convert arguments.
TOLVAN_DATABASE_WIRE(TOLVAN_WIRE_FAKE, FakeDatabaseClient)

}  // namespace tolvan::testing
