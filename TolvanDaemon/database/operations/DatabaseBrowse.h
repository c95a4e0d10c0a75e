#pragma once
// A table's rows a page at a time, and their count, over the database
// service's schemas and sessions.
// Thread-safe as the database service is: it holds nothing of its own, and
// every call blocks its caller until it answers.

#include <string>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/db/schema/TableDDL.h"

namespace tolvan {

class DatabaseService;

class DatabaseBrowse {
public:
    explicit DatabaseBrowse(DatabaseService& service) : service_(service) {}
    DatabaseBrowse(const DatabaseBrowse&) = delete;
    DatabaseBrowse& operator=(const DatabaseBrowse&) = delete;

    BrowsePage browse(const std::string& connection, const BrowseRequest& request);
    RowCount count(const std::string& connection, const BrowseRequest& request);
    // The server's own creating text of a table of the loaded schema; only
    // the request's schema and table are read. No text where the engine
    // keeps none.
    TableDDL tableDDL(const std::string& connection, const BrowseRequest& request);

private:
    DatabaseService& service_;
};

}  // namespace tolvan
