#pragma once
// One value of a YAML document as the compose reader sees it: text, list,
// map (entries in document order, no two with one key) or null. Scalars are
// never typed, so numbers and booleans stay text. Plain value.

#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct YAMLEntry;

struct YAMLValue {
    enum class Kind { Null, String, List, Map };

    Kind kind = Kind::Null;
    std::string text;                // String
    std::vector<YAMLValue> items;    // List
    std::vector<YAMLEntry> entries;  // Map

    static YAMLValue null();
    static YAMLValue string(std::string text);
    static YAMLValue list(std::vector<YAMLValue> items);
    static YAMLValue map(std::vector<YAMLEntry> entries);

    bool isNull() const { return kind == Kind::Null; }
    // The payload when the value is of that kind, else null.
    const std::string* stringValue() const { return kind == Kind::String ? &text : nullptr; }
    const std::vector<YAMLValue>* listValue() const { return kind == Kind::List ? &items : nullptr; }
    const std::vector<YAMLEntry>* mapValue() const { return kind == Kind::Map ? &entries : nullptr; }
    // The value of the last map entry with exactly this key; null when this
    // is not a map or has no such key.
    const YAMLValue* lookup(std::string_view key) const;

    // Nodes in this value, itself included.
    std::size_t nodeCount() const;

    bool operator==(const YAMLValue& other) const;
};

struct YAMLEntry {
    std::string key;
    YAMLValue value;
    bool operator==(const YAMLEntry&) const = default;
};

// Defined once YAMLEntry is complete: making a value destroys its entry
// list, which needs the element type (clang checks this where it is written).
inline YAMLValue YAMLValue::null() { return {}; }

}  // namespace tolvan
