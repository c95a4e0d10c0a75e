/*
 * Shortens SQL for a log, renders a query record as one readable line, and gives the record its
 * JSON form and hash. A statement is redacted, split into tokens, rebuilt without comments and
 * string contents, and then cut. The log line prints the stored statement as it stands, so
 * shortening has to happen before the record is filled.
 */
#include "TolvanCore/workspace/AgentQuery.h"

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/sql/SQLLexer.h"
#include "TolvanCore/text/Redaction.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

constexpr std::string_view kQueryEllipsis = "\u2026";
constexpr std::string_view kStringStandIn = "'\u2026'";

constexpr auto kAgentQueryFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("at", v.at);
    field("connection", v.connection);
    field("connectionName", v.connectionName);
    field("statement", v.statement);
    field("rows", v.rows);
    field("durationMs", v.durationMs);
    field("error", v.error);
};

}  // namespace

std::string AgentQuery::shortStatement(std::string_view sql, SQLDialect dialect, std::size_t limit) {
    // Masking runs first: a secret outside any string literal (an unquoted
    // setting, a token in a bare word) must not reach the log either.
    const std::string masked = Redaction::redact(sql);
    std::string out;
    std::optional<std::size_t> previousEnd;
    for (const SQLToken8& token : SQLLexer::tokenize(std::string_view(masked), dialect)) {
        if (token.kind == SQLTokenKind::Comment) continue;
        if (!out.empty() && previousEnd != token.range.location) out += ' ';
        // Literals are data, and the likeliest place for a secret the rules missed.
        if (token.kind == SQLTokenKind::String) out += kStringStandIn;
        else out += token.text;
        previousEnd = token.range.end();
    }
    const std::string_view trimmed = trimBlanks(out);
    // The limit counts grapheme clusters, and the ellipsis comes on top: "SELECT 1" with limit 3
    // becomes "SEL…".
    const std::string_view cut = firstGraphemes(trimmed, limit);
    if (cut.size() == trimmed.size()) return std::string(trimmed);
    return std::string(cut) + std::string(kQueryEllipsis);
}

std::string AgentQuery::logLine() const {
    std::string line = connectionName + ": " + statement + " \u00b7 ";
    // An error replaces the row count and the duration.
    if (error) return line + "refused or failed: " + *error;
    const std::int64_t count = rows.value_or(0);
    line += std::to_string(count);
    line += " row";
    // Only a present count of 1 is singular; a missing count reads "0 rows".
    if (!(rows && *rows == 1)) line += 's';
    line += ", " + std::to_string(durationMs) + " ms";
    return line;
}

void to_json(nlohmann::json& j, const AgentQuery& v) { encodeRecord(j, v, kAgentQueryFields); }
void from_json(const nlohmann::json& j, AgentQuery& v) { decodeRecord(j, v, kAgentQueryFields, "AgentQuery"); }

}  // namespace tolvan

// Equal records must hash alike, so a field mixed in here must also take part in equality. Each
// step depends on the hash so far, which makes the order of the fields matter.
std::size_t std::hash<tolvan::AgentQuery>::operator()(const tolvan::AgentQuery& v) const noexcept {
    std::size_t h = std::hash<tolvan::Uuid>{}(v.id);
    const auto mix = [&h](std::size_t x) { h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::int64_t>{}(v.at.millisSinceEpoch));
    mix(std::hash<std::string>{}(v.connection));
    mix(std::hash<std::string>{}(v.connectionName));
    mix(std::hash<std::string>{}(v.statement));
    mix(std::hash<std::optional<std::int64_t>>{}(v.rows));
    mix(std::hash<std::int64_t>{}(v.durationMs));
    mix(std::hash<std::optional<std::string>>{}(v.error));
    return h;
}
