#pragma once
// One filter of a table browse: a column, an operator and its operand texts.
// Stored inside table cards and sent with browse requests.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct Filter {
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like, Ilike, IsNull, IsNotNull, In };

    std::string column;
    Op op = Op::Eq;
    // Bound as text parameters. eq...ilike use the first and need one; in uses
    // all (none matches no row); isNull and isNotNull use none.
    std::vector<std::string> values;

    // The equality filter of a column on one value.
    static Filter equals(std::string column, std::string value) {
        return Filter{std::move(column), Op::Eq, {std::move(value)}};
    }

    bool operator==(const Filter&) const = default;
};

// The wire text: "eq", "ne", "lt", "le", "gt", "ge", "like", "ilike", "isNull", "isNotNull", "in".
std::string_view rawText(Filter::Op op);
// Exactly one of the wire texts; nothing otherwise.
std::optional<Filter::Op> filterOpFromRaw(std::string_view text);

void to_json(nlohmann::json& j, Filter::Op v);
void from_json(const nlohmann::json& j, Filter::Op& v);  // strict: unknown operators fail
void to_json(nlohmann::json& j, const Filter& v);
void from_json(const nlohmann::json& j, Filter& v);

}  // namespace tolvan
