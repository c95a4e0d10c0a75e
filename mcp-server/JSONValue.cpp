/*
 * Converts between JSON text and JSONValue, with nlohmann::json as the step in between in both
 * directions. Parsing first measures the bracket depth of the raw text, then lets the library
 * parse it, then copies the tree case by case; dumping runs the opposite copy and has the library
 * write it. Library parse errors leave as DecodeFailure. The rest reads a value by case, reads
 * whole numbers leniently, and keeps equality and hashing in step so that values can be keys of
 * hashed containers.
 */
#include "mcp-server/JSONValue.h"

#include <cmath>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

namespace tolvan {

namespace {

// Deepest bracket nesting of a JSON text, brackets inside strings not counted.
std::size_t jsonNestingDepth(std::string_view text) {
    // One pass without recursion, so the depth of the text costs no stack here. "[[1],{}]" gives
    // 2. Malformed text is not reported: a stray closing bracket is skipped and left for the
    // parser to refuse.
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and brackets after it stay uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Recurses once per level of nesting; parse has bounded that depth before calling.
JSONValue fromNlohmann(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return JSONValue();
        case nlohmann::json::value_t::boolean: return JSONValue(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return JSONValue(j.get<std::int64_t>());
        // The library's parser gives whole numbers without a minus sign this type, so a plain 5
        // arrives here and becomes an Int. 9223372036854775807 is the last that fits; one more
        // becomes a Double and may lose low digits.
        case nlohmann::json::value_t::number_unsigned: {
            const auto n = j.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return JSONValue(static_cast<std::int64_t>(n));
            return JSONValue(static_cast<double>(n));
        }
        case nlohmann::json::value_t::number_float: return JSONValue(j.get<double>());
        case nlohmann::json::value_t::string: return JSONValue(j.get_ref<const std::string&>());
        case nlohmann::json::value_t::array: {
            JSONValue::Array items;
            items.reserve(j.size());
            for (const auto& item : j) items.push_back(fromNlohmann(item));
            return JSONValue(std::move(items));
        }
        case nlohmann::json::value_t::object: {
            JSONValue::Object members;
            for (const auto& [key, item] : j.items()) members.emplace(key, fromNlohmann(item));
            return JSONValue(std::move(members));
        }
        // Reached by the library's own extra types, such as binary, which have no case in
        // JSONValue.
        default: throw JSONValue::DecodeFailure("not a json value");
    }
}

nlohmann::json toNlohmann(const JSONValue& v) {
    switch (v.kind()) {
        case JSONValue::Kind::Null: return nullptr;
        case JSONValue::Kind::Bool: return *v.boolValue();
        case JSONValue::Kind::Int: return *v.int64();
        case JSONValue::Kind::Double: {
            const double d = *v.doubleValue();
            // The library would write a NaN or an infinity as null, silently changing the value,
            // so it is refused here.
            if (!std::isfinite(d)) throw JSONValue::EncodeFailure("a number json cannot carry");
            return d;
        }
        case JSONValue::Kind::String: return *v.stringValue();
        case JSONValue::Kind::Array: {
            nlohmann::json out = nlohmann::json::array();
            for (const auto& item : *v.arrayValue()) out.push_back(toNlohmann(item));
            return out;
        }
        case JSONValue::Kind::Object: {
            nlohmann::json out = nlohmann::json::object();
            for (const auto& [key, item] : *v.objectValue()) out[key] = toNlohmann(item);
            return out;
        }
    }
    return nullptr;
}

// The seed's shifted bits enter the sum, so the order of mixing matters: [1,2] and [2,1] are mixed
// differently.
std::size_t mixHash(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

JSONValue JSONValue::parse(std::string_view text) {
    // Must come before the library parse. A depth of exactly kMaxDepth is still accepted.
    if (jsonNestingDepth(text) > kMaxDepth) throw DecodeFailure("nested too deeply");
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw DecodeFailure(e.what());
    }
    return fromNlohmann(parsed);
}

std::string JSONValue::dump() const {
    return toNlohmann(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The pointer leads into this value's own map, so it lasts only while that member does.
const JSONValue* JSONValue::operator[](std::string_view key) const {
    const Object* members = objectValue();
    if (!members) return nullptr;
    const auto it = members->find(std::string(key));
    return it == members->end() ? nullptr : &it->second;
}

std::optional<bool> JSONValue::boolValue() const {
    if (const bool* b = std::get_if<bool>(&value_)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> JSONValue::int64() const {
    if (const std::int64_t* n = std::get_if<std::int64_t>(&value_)) return *n;
    return std::nullopt;
}

std::optional<double> JSONValue::doubleValue() const {
    if (const double* d = std::get_if<double>(&value_)) return *d;
    return std::nullopt;
}

// Tries the three readable cases in turn: 3.0 gives 3, 2.5 gives nothing, "+7" gives 7, and " 7"
// gives nothing because of the space.
std::optional<std::int64_t> JSONValue::intValue() const {
    if (const auto n = int64()) return n;
    if (const auto d = doubleValue()) {
        // Finiteness is tested first. Below 1e15 a double holds each whole number exactly and the
        // cast cannot overflow.
        if (!std::isfinite(*d) || std::round(*d) != *d || std::fabs(*d) >= 1e15) return std::nullopt;
        return static_cast<std::int64_t>(*d);
    }
    if (const std::string* s = stringValue()) {
        std::string_view digits = *s;
        bool negative = false;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        if (digits.empty()) return std::nullopt;
        // Accumulated negatively so that the smallest 64-bit value reads too.
        std::int64_t value = 0;
        constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
        for (const char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            const int digit = c - '0';
            // Tests before multiplying, as signed overflow is undefined. Division rounds toward
            // zero, which makes the bound exact: at -922337203685477580 a digit 8 passes and lands
            // on the lowest value, while a 9 is refused.
            if (value < (lowest + digit) / 10) return std::nullopt;
            value = value * 10 - digit;
        }
        if (negative) return value;
        // The lowest value has no positive counterpart, so "9223372036854775808" without a minus
        // sign gives nothing. "42" was gathered as -42 and is negated below.
        if (value == lowest) return std::nullopt;
        return -value;
    }
    return std::nullopt;
}

bool JSONValue::operator==(const JSONValue& other) const {
    // Different cases are never equal, so Int 1 and Double 1.0 differ. Arrays and objects compare
    // their items through this same operator.
    if (value_.index() != other.value_.index()) return false;
    if (const double* d = std::get_if<double>(&value_)) return *d == std::get<double>(other.value_);
    return value_ == other.value_;
}

std::size_t JSONValue::hash() const {
    // Starting from the case index gives empty values of different cases, such as an empty array
    // and an empty object, different hashes.
    std::size_t seed = value_.index();
    switch (kind()) {
        case Kind::Null: return seed;
        case Kind::Bool: return mixHash(seed, *boolValue() ? 1 : 0);
        case Kind::Int: return mixHash(seed, std::hash<std::int64_t>{}(*int64()));
        case Kind::Double: {
            const double d = *doubleValue();
            // 0.0 and -0.0 compare equal, so both must hash alike; the test turns either into 0.0.
            return mixHash(seed, std::hash<double>{}(d == 0.0 ? 0.0 : d));
        }
        case Kind::String: return mixHash(seed, std::hash<std::string>{}(*stringValue()));
        case Kind::Array:
            for (const auto& item : *arrayValue()) seed = mixHash(seed, item.hash());
            return seed;
        case Kind::Object:
            // Members are kept in key order, so the hash does not depend on the order they were given in.
            for (const auto& [key, item] : *objectValue())
                seed = mixHash(mixHash(seed, std::hash<std::string>{}(key)), item.hash());
            return seed;
    }
    return seed;
}

}  // namespace tolvan
