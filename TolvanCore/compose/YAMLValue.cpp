/*
 * Builds string, list and map values by setting the kind and only the payload that belongs to it;
 * the search, count and comparison rely on that layout.
 */
#include "TolvanCore/compose/YAMLValue.h"

#include <utility>

namespace tolvan {

YAMLValue YAMLValue::string(std::string text) {
    YAMLValue v;
    v.kind = Kind::String;
    v.text = std::move(text);
    return v;
}

YAMLValue YAMLValue::list(std::vector<YAMLValue> items) {
    YAMLValue v;
    v.kind = Kind::List;
    v.items = std::move(items);
    return v;
}

YAMLValue YAMLValue::map(std::vector<YAMLEntry> entries) {
    YAMLValue v;
    v.kind = Kind::Map;
    v.entries = std::move(entries);
    return v;
}

const YAMLValue* YAMLValue::lookup(std::string_view key) const {
    if (kind != Kind::Map) return nullptr;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->key == key) return &it->value;
    return nullptr;
}

// Keys are not counted, so a map holding two strings gives 3. A payload the kind does not use is
// empty and adds nothing.
std::size_t YAMLValue::nodeCount() const {
    std::size_t count = 1;
    for (const YAMLValue& item : items) count += item.nodeCount();
    for (const YAMLEntry& entry : entries) count += entry.value.nodeCount();
    return count;
}

// Order matters: two maps with the same entries in a different order are unequal.
bool YAMLValue::operator==(const YAMLValue& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::Null: return true;
        case Kind::String: return text == other.text;
        case Kind::List: return items == other.items;
        case Kind::Map: return entries == other.entries;
    }
    return false;
}

}  // namespace tolvan
