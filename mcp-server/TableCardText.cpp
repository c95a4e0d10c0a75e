// What an agent reads of a table card: its table, filters and sort.

#include "mcp-server/CardTexts.h"
#include "mcp-server/TextGuards.h"

namespace tolvan::CardTexts {

using namespace TextGuards;

// Describes the table from the card alone; no rows are loaded, and of the scope only the
// connection label is used.
std::string block(const CardBody::Table& table, const CardTextScope& scope) {
    std::string block = "connection: " + scope.connectionLabel(table.connection) + "\n";
    block += "table: " + table.schema + "." + table.table + "\n";
    if (!table.filters.empty()) {
        std::string lines;
        // One line for each filter: the column, the operator, then the values joined by ", ", so
        // values 1 and 2 end the line as "1, 2".
        for (const Filter& filter : table.filters) {
            std::string values;
            for (const std::string& value : filter.values) values += (values.empty() ? "" : ", ") + value;
            lines += (lines.empty() ? "" : "\n") + filter.column + " " + std::string(rawText(filter.op)) + " " + values;
        }
        // Filter values are saved text that may hold anything, so they go through userData, which
        // redacts them.
        block += "filters:\n" + userData(lines) + "\n";
    }
    if (table.sort) block += "sort: " + table.sort->column + " " + (table.sort->descending ? "desc" : "asc") + "\n";
    block += "rows: not kept in the workspace (the app loads them when the card is opened)\n";
    return block;
}

std::string summary(const CardBody::Table& table) { return table.schema + "." + table.table; }

// Only the name, such as "public.orders", is searched; filters and sort give no match.
std::string searched(const CardBody::Table& table) { return summary(table); }

}  // namespace tolvan::CardTexts
