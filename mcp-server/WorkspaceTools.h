#pragma once
// The seven read-only tools the MCP server offers an agent, over one
// WorkspaceReader: their catalogue, the dispatch by name, the answer cut and
// the one wording of a failed call. Every call reads the box anew; nothing is
// kept between calls. Blocking; one call at a time.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/workspace/Investigation.h"
#include "mcp-server/JSONValue.h"
#include "mcp-server/WorkspaceReader.h"

namespace tolvan {

struct DBTable;

// The one error of a tool call: a text for the agent.
struct ToolFailure : std::runtime_error {
    explicit ToolFailure(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

class WorkspaceTools {
public:
    using Arguments = JSONValue::Object;

    explicit WorkspaceTools(WorkspaceReader& reader) : reader_(reader) {}

    // The catalogue tools/list answers, built once.
    static const JSONValue& toolCatalogue();
    static std::vector<std::string> toolNames();
    static const std::string& queryRules();

    // Runs a tool and cuts its answer; every failure comes out as a ToolFailure.
    std::string dispatchTool(const std::string& name, const Arguments& arguments);
    // The box's error text for the agent: the message, the position, detail and hint.
    static std::string describeBoxError(const std::exception& failure);

    std::string listWorkspaces(const std::optional<std::string>& project);
    std::string readWorkspace(const Arguments& arguments);
    std::string readCard(const Arguments& arguments);
    std::string searchNotes(const Arguments& arguments);
    std::string listConnections();
    std::string schema(const Arguments& arguments);
    std::string query(const Arguments& arguments);

    struct Loaded {
        Uuid id;
        Investigation workspace;
    };
    Loaded loadWorkspace(const Arguments& arguments);
    std::string renderCard(const Card& card, std::size_t position, const Investigation& workspace,
                           const std::vector<ConnectionName>& names, std::int64_t maxRows, std::int64_t rowOffset,
                           bool full);
    static std::string renderSavedResult(const QueryResult& result, std::int64_t maxRows, std::int64_t rowOffset,
                                         std::int64_t cellLimit, bool shortForm);
    static std::string connectionLabel(const std::string& id, const std::vector<ConnectionName>& names);
    static std::string cardCountLabel(std::int64_t cards, std::int64_t flagged);
    // Keeps an answer within the answer limit, ending a cut one with a note and the hint.
    static std::string cutAnswer(const std::string& answer, std::string_view hint);

    static std::string renderColumns(const std::vector<QueryResult::Column>& columns);
    static std::string renderRows(const std::vector<QueryResult::Column>& columns,
                                  const std::vector<QueryResult::Row>& rows, std::size_t from, std::size_t to,
                                  std::int64_t cellLimit);
    static std::string tableLabel(const DBTable& table);
    static std::string tableSummaryLine(const DBTable& table);
    static std::optional<std::string> tableSearchLine(const DBTable& table, const std::string& needle);
    static std::string renderTable(const DBTable& table, const std::string& connection);
    static std::string connectionArgument(const Arguments& arguments);

private:
    // The connections, or none with a flag set when they could not be read.
    std::vector<ConnectionName> connectionsOrNone(bool& unreadable);
    // The connection label; while the list could not be read, it says so
    // instead of calling every connection gone.
    std::string labelOf(const std::string& id, const std::vector<ConnectionName>& names) const;

    WorkspaceReader& reader_;
    // Set by connectionsOrNone for the call under way.
    bool connectionsUnreadable_ = false;
};

}  // namespace tolvan
