#pragma once
// One JSON value as the MCP server reads and writes it: exactly one of seven
// cases, with whole numbers kept apart from other numbers so that 1 and 1.0
// differ. Requests, answers, the tool catalogue and tool arguments are all
// JSONValues. A plain value; any thread.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tolvan {

class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue>;
    enum class Kind { Null, Bool, Int, Double, String, Array, Object };

    // A text that is not one JSON value, or one nested deeper than kMaxDepth.
    struct DecodeFailure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // A value JSON cannot carry (NaN, an infinity).
    struct EncodeFailure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // Nesting deeper than this is refused before parsing, so a line of a
    // million brackets cannot exhaust the stack.
    static constexpr std::size_t kMaxDepth = 512;

    JSONValue() = default;
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : value_(value) {}
    JSONValue(int value) : value_(static_cast<std::int64_t>(value)) {}
    JSONValue(long value) : value_(static_cast<std::int64_t>(value)) {}
    JSONValue(long long value) : value_(static_cast<std::int64_t>(value)) {}
    JSONValue(double value) : value_(value) {}
    JSONValue(const char* value) : value_(std::string(value)) {}
    JSONValue(std::string value) : value_(std::move(value)) {}
    JSONValue(std::string_view value) : value_(std::string(value)) {}
    JSONValue(Array value) : value_(std::move(value)) {}
    JSONValue(Object value) : value_(std::move(value)) {}

    static JSONValue array(std::initializer_list<JSONValue> items) { return JSONValue(Array(items)); }
    static JSONValue object(std::initializer_list<std::pair<const std::string, JSONValue>> members) {
        return JSONValue(Object(members));
    }

    // Decodes one JSON value of any kind; throws DecodeFailure.
    static JSONValue parse(std::string_view text);
    // Compact JSON, object members in key order, "/" not escaped; invalid
    // UTF-8 in a text is written as U+FFFD. Throws EncodeFailure.
    std::string dump() const;

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // The member of an object; none for a missing key and for every other case.
    const JSONValue* operator[](std::string_view key) const;
    const std::string* stringValue() const { return std::get_if<std::string>(&value_); }
    std::optional<bool> boolValue() const;
    const Object* objectValue() const { return std::get_if<Object>(&value_); }
    const Array* arrayValue() const { return std::get_if<Array>(&value_); }
    std::optional<std::int64_t> int64() const;  // the Int case only
    std::optional<double> doubleValue() const;  // the Double case only
    // The value as a whole number: an Int; a whole Double below 1e15 in
    // magnitude; a String of an optional sign and ASCII digits that fits.
    std::optional<std::int64_t> intValue() const;

    // Same case, equal payloads; doubles compare numerically (NaN equals nothing).
    bool operator==(const JSONValue& other) const;
    std::size_t hash() const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> value_;
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::JSONValue> {
    std::size_t operator()(const tolvan::JSONValue& v) const noexcept { return v.hash(); }
};
