#include "TolvanCore/write/WriteStatement.h"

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

std::string WriteStatement::displayText() const {
    if (params.empty()) return sql + ";";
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
        const std::string& value = *params[i];
        for (std::size_t k = 0; k < value.size(); ++k) {
            const char c = value[k];
            if (c == '\'') text += '\'';
            text += c;
            // A line break would end the comment, and the rest of the value
            // would read as SQL where the text is pasted and run: each line
            // of a value stays commented out.
            if (c == '\r' && k + 1 < value.size() && value[k + 1] == '\n') continue;
            if (c == '\n' || c == '\r') text += "-- ";
        }
        text += '\'';
    }
    return text;
}

void to_json(nlohmann::json& j, const WriteStatement& v) { encodeRecord(j, v, kWriteStatementFields); }
void from_json(const nlohmann::json& j, WriteStatement& v) {
    decodeRecord(j, v, kWriteStatementFields, "WriteStatement");
}

}  // namespace tolvan
