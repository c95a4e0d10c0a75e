#pragma once
// One read-only database query an agent ran through the box, as the box logs
// and lists it: the statement shortened and with secrets masked, never the
// full text. Plain value; any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {

struct AgentQuery {
    // The limit the box passes to shortStatement().
    static constexpr std::size_t kStatementLimit = 80;

    Uuid id;
    Timestamp at;  // when the query ended
    std::string connection;
    std::string connectionName;        // the id again when no saved connection has it
    std::string statement;             // as shortStatement() made it
    std::optional<std::int64_t> rows;  // absent when refused or failed
    std::int64_t durationMs = 0;
    std::optional<std::string> error;  // first line of the refusal or failure

    // The statement with secrets masked, comments dropped, every string
    // literal as '…', tokens on one line with single spaces (touching tokens
    // stay together), cut to `limit` characters plus "…" when longer.
    static std::string shortStatement(std::string_view sql, SQLDialect dialect, std::size_t limit);

    // "<name>: <statement> · 3 rows, 12 ms" or "... · refused or failed: <error>"
    std::string logLine() const;

    bool operator==(const AgentQuery&) const = default;
};

void to_json(nlohmann::json& j, const AgentQuery& v);
void from_json(const nlohmann::json& j, AgentQuery& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::AgentQuery> {
    std::size_t operator()(const tolvan::AgentQuery& v) const noexcept;
};
