/*
 * Turns a PostgreSQL explain answer into a tree of nodes, and draws a row estimate from
 * PostgreSQL, MySQL or MariaDB plans. parse checks the outer shape and buildNode then recurses
 * through "Plans", using small readers that yield nothing for a member that is absent or of the
 * wrong type. nodes hands out pointers into the tree, so they last only while the tree lives
 * unchanged. hottestNodeID compares the times or costs that buildNode stored.
 */
#include "TolvanCore/query/ExplainPlan.h"

#include <algorithm>
#include <cmath>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/PlainNumber.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

// Points into the object itself, so the result must not outlive it. Null means the key is absent;
// a key holding JSON null still gives a pointer, which the callers' type checks then turn away.
const Json* member(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A JSON number, or a string holding a plain decimal literal (never "NaN"
// or "Infinity": such a text is no measurement).
std::optional<double> numberAt(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (!value) return std::nullopt;
    if (value->is_number()) {
        const double d = value->get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (value->is_string()) return parsePlainDecimal(value->get_ref<const std::string&>());
    return std::nullopt;
}

// A JSON number only, truncated toward zero.
std::optional<std::int64_t> integerAt(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (!value || !value->is_number()) return std::nullopt;
    // is_number_integer is true for unsigned numbers as well, so those are split off here and
    // range-checked before they are cast to signed.
    if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    const double d = std::trunc(value->get<double>());
    // The upper bound is excluded because 2^63 is a valid double but one more than the largest
    // int64; -2^63 itself fits. Casting a double outside this range would be undefined behaviour.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

std::optional<std::string> textAt(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// One element that is not a string discards the whole list, so a partial key is never shown. An
// empty array gives an empty text, which is not the same as nothing.
std::optional<std::string> joinedTexts(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (!value || !value->is_array()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < value->size(); ++i) {
        if (!(*value)[i].is_string()) return std::nullopt;
        if (i > 0) out += ", ";
        out += (*value)[i].get_ref<const std::string&>();
    }
    return out;
}

constexpr std::string_view kTextDetails[] = {"Join Type",  "Strategy",     "Sort Method", "Index Cond", "Hash Cond",
                                             "Merge Cond", "Recheck Cond", "Filter",      "Join Filter"};
constexpr std::string_view kCountDetails[] = {"Rows Removed by Filter", "Rows Removed by Join Filter",
                                              "Rows Removed by Index Recheck", "Heap Fetches"};

// The order of the lines is fixed by this code, not by the JSON: conditions, keys, counts, then
// buffers. Only the label is lowercased, so a "Filter" of "(Age > 1)" reads "filter: (Age > 1)".
std::vector<std::string> detailsOf(const Json& plan) {
    std::vector<std::string> lines;
    for (std::string_view key : kTextDetails)
        if (const auto text = textAt(plan, key)) lines.push_back(lowercased(key) + ": " + *text);
    if (const auto keys = joinedTexts(plan, "Sort Key")) lines.push_back("sort key: " + *keys);
    if (const auto keys = joinedTexts(plan, "Group Key")) lines.push_back("group key: " + *keys);
    for (std::string_view key : kCountDetails)
        if (const auto n = integerAt(plan, key); n && *n > 0)
            lines.push_back(lowercased(key) + ": " + std::to_string(*n));
    // A missing block count is taken as 0: 12 hits without a read count give "buffers: 12 hit, 0
    // read". When both are 0 or absent there is no line.
    const std::int64_t hit = integerAt(plan, "Shared Hit Blocks").value_or(0);
    const std::int64_t read = integerAt(plan, "Shared Read Blocks").value_or(0);
    if (hit + read >= 1) lines.push_back("buffers: " + std::to_string(hit) + " hit, " + std::to_string(read) + " read");
    return lines;
}

// A table name wins over a CTE name, and that over a function name. Table "users" with alias "u"
// gives "users u"; an alias equal to the name is left out.
std::optional<std::string> relationOf(const Json& plan) {
    if (const auto name = textAt(plan, "Relation Name")) {
        const auto alias = textAt(plan, "Alias");
        return alias && *alias != *name ? *name + " " + *alias : *name;
    }
    if (const auto cte = textAt(plan, "CTE Name")) return cte;
    if (const auto function = textAt(plan, "Function Name")) return *function + "()";
    return std::nullopt;
}

// PostgreSQL reports actual rows and times as averages per loop, so both are multiplied by the
// loop count: 2 ms over 3 loops is stored as 6 ms. Estimated rows and cost are stored as given.
// The children must be built before selfMs, which subtracts their totals.
ExplainPlan::Node buildNode(const Json& plan, const std::string& id) {
    ExplainPlan::Node node;
    node.id = id;
    node.loops = integerAt(plan, "Actual Loops");
    // A node that never ran reports 0 loops; the factor is then 1, as it is when the loop count is
    // absent.
    const double factor = node.loops ? static_cast<double>(std::max<std::int64_t>(*node.loops, 1)) : 1.0;
    if (const auto total = numberAt(plan, "Actual Total Time")) node.totalMs = *total * factor;
    // "Plans" counts only as an array of objects; anything else is no children.
    if (const Json* children = member(plan, "Plans");
        children && children->is_array() &&
        std::all_of(children->begin(), children->end(), [](const Json& c) { return c.is_object(); })) {
        // Children are numbered from 0, so the second child of "0.1" gets "0.1.1".
        for (std::size_t i = 0; i < children->size(); ++i)
            node.children.push_back(buildNode((*children)[i], id + "." + std::to_string(i)));
    }
    node.relation = relationOf(plan);
    node.details = detailsOf(plan);
    node.nodeType = textAt(plan, "Node Type").value_or("?");
    node.index = textAt(plan, "Index Name");
    node.estimatedRows = numberAt(plan, "Plan Rows").value_or(0);
    if (const auto rows = numberAt(plan, "Actual Rows")) node.actualRows = *rows * factor;
    node.totalCost = numberAt(plan, "Total Cost").value_or(0);
    if (node.totalMs) {
        double childTime = 0;
        // An untimed child subtracts nothing, so its time stays with the parent.
        for (const ExplainPlan::Node& child : node.children) childTime += child.totalMs.value_or(0);
        // A 6 ms node with children of 2.5 and 1 ms keeps 2.5 ms for itself. Averages multiplied
        // by loops can make the children add up to more than the parent, hence the floor at 0.
        node.selfMs = std::max(*node.totalMs - childTime, 0.0);
    }
    return node;
}

[[noreturn]] void notAPlan() { throw APIError(std::string(invalidCode), "not an explain plan"); }

void collect(const ExplainPlan::Node& node, std::vector<const ExplainPlan::Node*>& out) {
    out.push_back(&node);
    for (const ExplainPlan::Node& child : node.children) collect(child, out);
}

// A node's total cost includes its children: 100 with children of 60 and 30 leaves 10. Unlike
// selfMs this has no floor, so it can be negative; it serves only to rank nodes.
double ownCost(const ExplainPlan::Node& node) {
    double cost = node.totalCost;
    for (const ExplainPlan::Node& child : node.children) cost -= child.totalCost;
    return cost;
}

// The first object under a "table" key, depth-first, object members in
// ascending key order (nlohmann keeps them sorted), array elements in order.
const Json* tableObject(const Json& j) {
    if (j.is_object()) {
        // A "table" object directly in this object wins over one nested under an earlier key. A
        // "table" of another type does not end the search; the loop below looks inside it like any
        // other value.
        if (const Json* table = member(j, "table"); table && table->is_object()) return table;
        for (const Json& value : j)
            if (const Json* found = tableObject(value)) return found;
    } else if (j.is_array()) {
        for (const Json& element : j)
            if (const Json* found = tableObject(element)) return found;
    }
    return nullptr;
}

// Drops the fraction, so 1234.9 becomes 1234. The range test matches integerAt and must come
// before the cast.
std::optional<std::int64_t> truncated(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return std::nullopt;
    const double t = std::trunc(*value);
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::optional<double> mysqlEstimate(std::string_view text) {
    Json plan;
    try {
        plan = parseJson(text);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
    const Json* table = tableObject(plan);
    if (!table) return std::nullopt;
    // This figure is used as it stands; "filtered" is applied only to the two fallbacks below.
    if (const auto produced = numberAt(*table, "rows_produced_per_join")) return produced;
    std::optional<double> rows = numberAt(*table, "rows");
    if (!rows) rows = numberAt(*table, "rows_examined_per_scan");
    if (!rows) return std::nullopt;
    // "filtered" is a percentage: 200 rows at 25 give 50. Without it, 100 keeps the row count
    // unchanged. numberAt also takes it as a string such as "25.00".
    return *rows * numberAt(*table, "filtered").value_or(100) / 100;
}

}  // namespace

ExplainPlan ExplainPlan::parse(std::string_view json) {
    // Each plan node opens an object and its list of children, so a record's
    // nesting bound would refuse an honest plan about a hundred nodes deep.
    constexpr std::size_t kMaxPlanNesting = 4096;
    const Json document = parseJson(json, kMaxPlanNesting);
    // A bare value such as 42 ends in DecodeError, while an array or object without a plan ends in
    // APIError.
    if (!document.is_array() && !document.is_object()) throw DecodeError("expected a JSON array or object");
    const Json* top = &document;
    if (document.is_array()) {
        if (document.empty()) notAPlan();
        // Only the first element is read, but a stray value anywhere in the array rejects the
        // document.
        for (const Json& element : document)
            if (!element.is_object()) notAPlan();
        top = &document.front();
    }
    const Json* plan = member(*top, "Plan");
    if (!plan || !plan->is_object()) notAPlan();
    ExplainPlan result;
    result.root = buildNode(*plan, "0");
    // Both times sit beside "Plan" in the outer object, not inside it, so they are read from top.
    result.planningMs = numberAt(*top, "Planning Time");
    result.executionMs = numberAt(*top, "Execution Time");
    return result;
}

std::vector<const ExplainPlan::Node*> ExplainPlan::nodes() const {
    std::vector<const Node*> out;
    collect(root, out);
    return out;
}

std::string ExplainPlan::hottestNodeID() const {
    const std::vector<const Node*> all = nodes();
    // collect pushes the root first, so the list has at least one entry.
    const Node* best = all.front();
    bool timed = false;
    // One timed node anywhere switches the whole comparison to times; costs and milliseconds are
    // never weighed against each other.
    for (const Node* node : all) timed = timed || node->selfMs.has_value();
    for (std::size_t i = 1; i < all.size(); ++i) {
        const Node* node = all[i];
        if (timed) {
            // Untimed nodes are passed over, and an untimed root counts as 0, so a child must have
            // spent more than 0 ms to replace it. The strict comparison is what keeps the earlier
            // node on a tie.
            if (node->selfMs && *node->selfMs > best->selfMs.value_or(0)) best = node;
        } else if (ownCost(*node) > ownCost(*best)) {
            best = node;
        }
    }
    return best->id;
}

std::optional<std::int64_t> ExplainPlan::estimatedRows(std::string_view firstCell, SQLDialect::Family family) {
    switch (family) {
        // parse can throw two kinds of error, and both must be caught here for the caller to get
        // no value instead.
        case SQLDialect::Family::Postgres: try { return truncated(parse(firstCell).root.estimatedRows);
            } catch (const DecodeError&) {
                return std::nullopt;
            } catch (const APIError&) {
                return std::nullopt;
            }
        case SQLDialect::Family::Sqlite: return std::nullopt;
        case SQLDialect::Family::Mysql:
        case SQLDialect::Family::Mariadb: return truncated(mysqlEstimate(firstCell));
    }
    return std::nullopt;
}

}  // namespace tolvan
