#pragma once
// One filter of a table browse: a column, an operator and its operand texts.
// Stored inside table cards and sent with browse requests.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct Filter {
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like, Ilike, IsNull, IsNotNull, In };

    std::string column;
    Op op = Op::Eq;
    std::vector<std::string> values;
    bool operator==(const Filter&) const = default;
};

void to_json(nlohmann::json& j, Filter::Op v);
void from_json(const nlohmann::json& j, Filter::Op& v);  // strict: unknown operators fail
void to_json(nlohmann::json& j, const Filter& v);
void from_json(const nlohmann::json& j, Filter& v);

}  // namespace tolvan
