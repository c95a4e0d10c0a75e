#pragma once
// The JSON coding rules every record follows, in one place. Include this only
// from .cpp files: it pulls in the full nlohmann header.
//
// A record's coding is one field list used in both directions:
//
//   constexpr auto kFields = [](auto& v, auto& field) {
//       field("id", v.id);                     // required (optional<> fields are optional)
//       field("mode", v.mode, kDefaulted);     // absent or null keeps the initializer's value
//   };
//   void to_json(Json& j, const Rec& v) { encodeRecord(j, v, kFields); }
//   void from_json(const Json& j, Rec& v) { decodeRecord(j, v, kFields, "Rec"); }
//
// Rules: a required key must be present and not null; an absent optional is
// not written (no null); null reads as absent; unknown keys are ignored;
// integers and floating-point numbers are kept apart (an integer field refuses
// 1.5); every failure is a DecodeError naming the key path.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "TolvanCore/json/DecodeError.h"
#include "TolvanCore/json/Defaulted.h"
#include "TolvanCore/json/EnumNames.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan {

using Json = nlohmann::json;

namespace coding {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

std::string typeName(const Json& j);

template <class T>
void decodeInteger(const Json& j, T& out) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Limits::max())) throw DecodeError("integer out of range");
        out = static_cast<T>(u);
    } else if (j.is_number_integer()) {
        const auto s = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (s < 0) throw DecodeError("integer out of range");
            if (static_cast<std::uint64_t>(s) > Limits::max()) throw DecodeError("integer out of range");
        } else {
            if (s < static_cast<std::int64_t>(Limits::min()) || s > static_cast<std::int64_t>(Limits::max()))
                throw DecodeError("integer out of range");
        }
        out = static_cast<T>(s);
    } else if (j.is_number_float()) {
        // 3.0 is an integer written by a peer that prints every number as a double.
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) throw DecodeError("expected an integer, found a fraction");
        if (d < static_cast<double>(Limits::min()) || d >= static_cast<double>(Limits::max()))
            throw DecodeError("integer out of range");
        out = static_cast<T>(d);
    } else {
        throw DecodeError("expected an integer, found " + typeName(j));
    }
}

template <class T>
void decodeValue(const Json& j, T& out) {
    if constexpr (std::is_same_v<T, Json>) {
        out = j;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) throw DecodeError("expected a Boolean, found " + typeName(j));
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        decodeInteger(j, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) throw DecodeError("expected a number, found " + typeName(j));
        out = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) throw DecodeError("expected a text, found " + typeName(j));
        out = j.get_ref<const std::string&>();
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type value{};
            decodeValue(j, value);
            out = std::move(value);
        }
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        if (!j.is_array()) throw DecodeError("expected a list, found " + typeName(j));
        T result;
        std::size_t index = 0;
        for (const Json& element : j) {
            typename T::value_type value{};
            try {
                decodeValue(element, value);
            } catch (const DecodeError& e) {
                throw e.under("[" + std::to_string(index) + "]");
            }
            if constexpr (IsVector<T>::value) result.push_back(std::move(value));
            else result.insert(std::move(value));
            ++index;
        }
        out = std::move(result);
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) throw DecodeError("expected an object, found " + typeName(j));
        T result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type value{};
            try {
                decodeValue(it.value(), value);
            } catch (const DecodeError& e) {
                throw e.under(it.key());
            }
            result.emplace(it.key(), std::move(value));
        }
        out = std::move(result);
    } else {
        // Records, enums, Timestamp, Uuid: their own from_json, found by lookup.
        try {
            from_json(j, out);
        } catch (const DecodeError&) {
            throw;
        } catch (const nlohmann::json::exception& e) {
            throw DecodeError(e.what());
        }
    }
}

template <class T>
Json encodeValue(const T& value) {
    if constexpr (IsOptional<T>::value) {
        return value ? encodeValue(*value) : Json(nullptr);
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        Json out = Json::array();
        for (const auto& element : value) out.push_back(encodeValue(element));
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        Json out = Json::object();
        for (const auto& [key, element] : value) out[key] = encodeValue(element);
        return out;
    } else {
        return Json(value);
    }
}

struct FieldWriter {
    Json& j;

    template <class T>
    void operator()(const char* key, const T& value) const {
        if constexpr (IsOptional<T>::value) {
            if (value) j[key] = encodeValue(*value);
        } else {
            j[key] = encodeValue(value);
        }
    }
    template <class T>
    void operator()(const char* key, const T& value, Defaulted) const {
        (*this)(key, value);
    }
};

struct FieldReader {
    const Json& j;

    template <class T>
    void operator()(const char* key, T& value) const {
        const auto it = j.find(key);
        const bool absent = it == j.end() || it->is_null();
        if constexpr (IsOptional<T>::value) {
            if (absent) {
                value.reset();
                return;
            }
        } else if (absent) {
            throw DecodeError("missing required value", key);
        }
        read(key, *it, value);
    }
    template <class T>
    void operator()(const char* key, T& value, Defaulted) const {
        const auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        read(key, *it, value);
    }

private:
    template <class T>
    static void read(const char* key, const Json& element, T& value) {
        try {
            decodeValue(element, value);
        } catch (const DecodeError& e) {
            throw e.under(key);
        }
    }
};

}  // namespace coding

template <class V, class Fields>
void encodeRecord(Json& j, const V& v, const Fields& fields) {
    j = Json::object();
    coding::FieldWriter writer{j};
    fields(v, writer);
}

template <class V, class Fields>
void decodeRecord(const Json& j, V& v, const Fields& fields, std::string_view recordName) {
    if (!j.is_object())
        throw DecodeError("expected an object for " + std::string(recordName) + ", found " + coding::typeName(j));
    coding::FieldReader reader{j};
    fields(v, reader);
}

namespace coding {

// Collects the keys a field list names.
struct FieldNames {
    std::set<std::string, std::less<>>& names;
    template <class T>
    void operator()(const char* key, const T&) const {
        names.insert(key);
    }
    template <class T>
    void operator()(const char* key, const T&, Defaulted) const {
        names.insert(key);
    }
};

std::string unknownMembersOf(const Json& j, const std::set<std::string, std::less<>>& known);
void addUnknownMembers(Json& j, const std::string& text);

}  // namespace coding

// The members of `j` that the record's field list does not name, as the
// compact JSON text of an object ("" when there are none). A record that keeps
// them and writes them back (encodeRecordKeeping) loses nothing that a newer
// build wrote, when this one changes a member it knows and saves.
template <class V, class Fields>
std::string unknownMembers(const Json& j, const Fields& fields) {
    static const std::set<std::string, std::less<>> known = [&] {
        std::set<std::string, std::less<>> names;
        const V probe{};
        coding::FieldNames collect{names};
        fields(probe, collect);
        return names;
    }();
    return coding::unknownMembersOf(j, known);
}

// encodeRecord, then the kept unknown members under keys the record did not write.
template <class V, class Fields>
void encodeRecordKeeping(Json& j, const V& v, const Fields& fields, const std::string& unknown) {
    encodeRecord(j, v, fields);
    if (!unknown.empty()) coding::addUnknownMembers(j, unknown);
}

// Reads one JSON value into a value of any coded type, with the key path in errors.
template <class T>
T decodeJsonValue(const Json& j) {
    T value{};
    coding::decodeValue(j, value);
    return value;
}

template <class T>
Json encodeJsonValue(const T& value) {
    return coding::encodeValue(value);
}

// Enumerations coded as text through their name table.
template <class E, std::size_t N>
void encodeEnum(Json& j, E value, const EnumName<E> (&table)[N]) {
    j = std::string(enumToName(value, table));
}

template <class E, std::size_t N>
void decodeEnum(const Json& j, E& value, const EnumName<E> (&table)[N]) {
    if (!j.is_string()) throw DecodeError("expected a text, found " + coding::typeName(j));
    const auto& text = j.get_ref<const std::string&>();
    const auto found = enumFromName(text, table);
    if (!found) throw DecodeError("unknown value \"" + DecodeError::clipped(text) + "\"");
    value = *found;
}

// The wire-tolerant rule: any unknown text reads as the fallback case; a value
// that is not a text still fails.
template <class E, std::size_t N>
void decodeTolerantEnum(const Json& j, E& value, const EnumName<E> (&table)[N], E fallback) {
    if (!j.is_string()) throw DecodeError("expected a text, found " + coding::typeName(j));
    value = enumFromName(j.get_ref<const std::string&>(), table).value_or(fallback);
}

// How deep lists and objects may nest in a document; no record comes near it.
inline constexpr std::size_t kMaxJsonNesting = 256;

// Whole documents: parse errors become DecodeError too, and so does a
// document nested deeper than kMaxJsonNesting, refused before it is built.
Json parseJson(std::string_view text);
// The same with a nesting bound of the caller's, for documents that are not
// records and nest by their nature (a database server's query plan).
Json parseJson(std::string_view text, std::size_t maxNesting);

template <class T>
T decodeJson(std::string_view text) {
    return decodeJsonValue<T>(parseJson(text));
}

// Sorted keys (nlohmann keeps objects sorted), no whitespace; `pretty` indents
// by two spaces, as the stores write their files. Invalid UTF-8 is replaced,
// never thrown.
std::string dumpJson(const Json& j, bool pretty = false);

template <class T>
std::string encodeJson(const T& value, bool pretty = false) {
    return dumpJson(encodeJsonValue(value), pretty);
}

}  // namespace tolvan
