/*
 * Converts a write statement to and from JSON through one shared field list, and renders it as
 * text for people to read, with its values listed in a comment line below the SQL.
 */
#include "TolvanCore/query/WriteStatement.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kWriteStatementFields = [](auto& v, auto& field) {
    field("sql", v.sql);
    field("params", v.params);
    field("expectOne", v.expectOne);
    field("label", v.label);
    field("blobParams", v.blobParams);
};

}  // namespace

// For "DELETE FROM t WHERE a = $1" with the value it's, the second line reads: -- $1 = 'it''s'. A
// none value shows as NULL without quotes, unlike the text 'NULL'.
std::string WriteStatement::displayText() const {
    if (params.empty()) return sql + ";";
    // Numbers follow the marker style found in the SQL; with "?" markers the first value is
    // labelled ?1.
    const std::string prefix = sql.find("$1") != std::string::npos ? "$" : "?";
    std::string text = sql + ";\n-- ";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) text += ", ";
        text += prefix + std::to_string(i + 1) + " = ";
        if (!params[i]) {
            text += "NULL";
            continue;
        }
        text += '\'';
        for (char c : *params[i]) {
            if (c == '\'') text += '\'';
            text += c;
        }
        text += '\'';
    }
    return text;
}

void to_json(nlohmann::json& j, const WriteStatement& v) { encodeRecord(j, v, kWriteStatementFields); }
void from_json(const nlohmann::json& j, WriteStatement& v) { decodeRecord(j, v, kWriteStatementFields, "WriteStatement"); }

}  // namespace tolvan
