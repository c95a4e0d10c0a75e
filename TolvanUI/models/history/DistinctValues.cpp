/*
 * Builds the text of the counting query and the label of the card that shows it, without running
 * anything.
 */
#include "TolvanUI/models/history/DistinctValues.h"

#include "TolvanCore/browse/WhereSyntax.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/db/schema/DDL.h"

namespace tolvan::ui {

std::string DistinctValues::sql(const DBTable& table, const std::string& column, const std::vector<Filter>& filters,
                                const SQLDialect& dialect) {
    std::string text = "select " + DDL::quoteIfNeeded(column, dialect) + ", count(*)\nfrom " +
                       DDL::qualifiedName(table.schema, table.name, dialect);
    if (!filters.empty()) text += "\nwhere " + WhereSyntax::literalSQL(filters, dialect);
    // The numbers are positions in the select list: group by the column, order by the count.
    // Values a, b, a give a with 2, then b with 1.
    text += "\ngroup by 1\norder by 2 desc\nlimit 100";
    return text;
}

std::string DistinctValues::originLabel(const DBTable& table, const std::string& column) {
    return "Distinct " + table.name + "." + column;
}

}  // namespace tolvan::ui
