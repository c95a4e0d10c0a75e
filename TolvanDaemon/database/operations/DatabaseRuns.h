#pragma once
// Statements run for the window and for agents, over the database service's
// sessions, buffer and history.
// Thread-safe as the database service is: it holds nothing of its own, and
// every call blocks its caller until it answers.

#include <string>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/query/TailPage.h"

namespace tolvan {

class DatabaseService;

class DatabaseRuns {
public:
    explicit DatabaseRuns(DatabaseService& service) : service_(service) {}
    DatabaseRuns(const DatabaseRuns&) = delete;
    DatabaseRuns& operator=(const DatabaseRuns&) = delete;

    // Runs the statement into the result buffer and answers its first page
    // once it is full or the run has ended (at most the page wait), while a
    // longer run goes on. A first page that shows the end comes after the
    // run's history entry. A write's preview leaves no entry (its apply
    // does); a preview that only read leaves one, as a read does.
    ResultPage query(const std::string& connection, const QueryRequest& request);
    // An agent's query: read-only, bounded rows and time, one settled page,
    // no history entry, nothing left in the buffer.
    ResultPage agentQuery(const std::string& connection, const QueryRequest& request);
    // The last rows of the statement's whole result.
    TailPage tail(const std::string& connection, const QueryRequest& request);

private:
    // `connection` is the saved one of `id`, as the caller read it.
    ResultPage runIntoBuffer(const std::string& id, const DBConnection& connection, const QueryRequest& request,
                             bool agent);

    DatabaseService& service_;
};

}  // namespace tolvan
