#pragma once
// A record's compact JSON text written straight from its field list, byte for
// byte what dumping its nlohmann value gives (members in key order, absent
// optionals left out), without building that value first. Building it costs
// several allocations per member: for an answer of a hundred thousand
// records that was most of the box's time. Include only from .cpp files.
//
// Texts, integers, Booleans, optionals, lists and sets are written here; a
// record type joins by declaring `void appendJsonText(std::string&, const T&)`
// beside its to_json (found by lookup); any other value (enums, Timestamp,
// floating point) goes through its own to_json.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "TolvanCore/json/JsonWriter.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace coding {

template <class T>
concept HasJsonText = requires(std::string& out, const T& v) {
    appendJsonText(out, v);
};

template <class T>
void appendValueText(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        appendJsonString(value, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        out.append(value ? "true" : "false");
    } else if constexpr (std::is_integral_v<T>) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
    } else if constexpr (IsOptional<T>::value) {
        if (value) appendValueText(out, *value);
        else out.append("null");
    } else if constexpr (HasJsonText<T>) {
        // Before the generic list below: a list type may write itself.
        appendJsonText(out, value);
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        out.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first) out.push_back(',');
            first = false;
            appendValueText(out, element);
        }
        out.push_back(']');
    } else {
        appendCompactJson(encodeValue(value), out);
    }
}

inline constexpr std::size_t kMaxTextFields = 48;

// Collects a field list's keys in declaration order.
struct FieldKeys {
    std::array<std::string_view, kMaxTextFields> keys{};
    std::size_t count = 0;
    template <class T>
    void operator()(const char* key, const T&) {
        if (count == kMaxTextFields) throw std::logic_error("a record with more fields than its text writer takes");
        keys[count++] = key;
    }
    template <class T>
    void operator()(const char* key, const T& value, Defaulted) {
        (*this)(key, value);
    }
};

struct FieldOrder {
    std::array<std::size_t, kMaxTextFields> indexes{};
    std::size_t count = 0;
};

// Writes the one field whose declaration index is `wanted`, if present.
struct FieldTextWriter {
    std::string& out;
    std::size_t wanted;
    std::size_t index = 0;
    bool& first;

    template <class T>
    void operator()(const char* key, const T& value) {
        if (index++ != wanted) return;
        if constexpr (IsOptional<T>::value) {
            if (!value) return;
        }
        if (!first) out.push_back(',');
        first = false;
        appendJsonString(key, out);
        out.push_back(':');
        if constexpr (IsOptional<T>::value) appendValueText(out, *value);
        else appendValueText(out, value);
    }
    template <class T>
    void operator()(const char* key, const T& value, Defaulted) {
        (*this)(key, value);
    }
};

// The declaration indexes of a record's fields in key order (nlohmann keeps
// an object's members sorted), worked out once per field list.
template <class V, class Fields>
const FieldOrder& sortedFieldOrder(const Fields& fields) {
    static const FieldOrder order = [&] {
        FieldKeys keys;
        const V probe{};
        fields(probe, keys);
        FieldOrder sorted;
        sorted.count = keys.count;
        for (std::size_t i = 0; i < keys.count; ++i) sorted.indexes[i] = i;
        std::sort(sorted.indexes.begin(), sorted.indexes.begin() + static_cast<std::ptrdiff_t>(keys.count),
                  [&](std::size_t a, std::size_t b) { return keys.keys[a] < keys.keys[b]; });
        return sorted;
    }();
    return order;
}

}  // namespace coding

template <class V, class Fields>
void appendRecordText(std::string& out, const V& v, const Fields& fields) {
    const coding::FieldOrder& order = coding::sortedFieldOrder<V>(fields);
    out.push_back('{');
    bool first = true;
    for (std::size_t position = 0; position < order.count; ++position) {
        coding::FieldTextWriter writer{out, order.indexes[position], 0, first};
        fields(v, writer);
    }
    out.push_back('}');
}

}  // namespace tolvan
