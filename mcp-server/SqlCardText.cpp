// What an agent reads of a sql card: its connection, query and saved result.

#include "TolvanCore/text/Redaction.h"
#include "mcp-server/CardTexts.h"
#include "mcp-server/MCPLimits.h"
#include "mcp-server/TextGuards.h"
#include "mcp-server/WorkspaceTools.h"

namespace tolvan::CardTexts {

using namespace TextGuards;

// A full read allows 30000 characters of query and 2000 per cell, the overview 8000 and 200. The
// row window comes from the scope in both.
std::string block(const CardBody::Sql& sql, const CardTextScope& scope) {
    std::string block = "connection: " + scope.connectionLabel(sql.connection) + "\n";
    // Redacted first, so that the cut cannot leave part of a secret that is no longer recognised.
    const auto [kept, cutNote] =
        cut(Redaction::redact(sql.query), scope.full ? MCPLimits::textFull : MCPLimits::sqlShort);
    block += "query:\n" + userData(kept) + "\n";
    if (cutNote) block += "[" + *cutNote + "]\n";
    if (sql.result)
        block +=
            WorkspaceTools::renderSavedResult(*sql.result, scope.maxRows, scope.rowOffset,
                                              scope.full ? MCPLimits::valueFull : MCPLimits::valueShort, !scope.full);
    else block += "no saved result (not run yet, or run before results were kept)\n";
    return block;
}

std::string summary(const CardBody::Sql& sql) { return firstLine(sql.query, "empty query"); }

// The whole query is searched, not just the line in the summary. It is returned unredacted;
// searchNotes redacts it before matching.
std::string searched(const CardBody::Sql& sql) { return sql.query; }

}  // namespace tolvan::CardTexts
