/*
 * Turns the facts kept about a source file into JSON and back. Each record has a single field list
 * that both encodeRecord and decodeRecord walk, so the two directions cannot drift apart. Kinds
 * are checked strictly on reading, and the file also supplies the lookup key of registrations and
 * the hash of type references.
 */
#include "TolvanSymbols/facts/FileFacts.h"

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/facts/KindNames.h"

namespace tolvan {
namespace {

// `v` is const when encoding and mutable when decoding, which the generic parameter allows. The
// quoted names are the stored keys, so changing one affects facts already written.
constexpr auto kTypeRefFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("module", v.module);
    field("exact", v.exact);
    field("within", v.within);
    field("file", v.file);
    field("caseSensitive", v.caseSensitive);
};

constexpr auto kMemberFactsFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("kind", v.kind);
    field("line", v.line);
    field("isStatic", v.isStatic);
    field("type", v.type);
    field("isConst", v.isConst, kDefaulted);  // facts written before it was kept read as before
};

constexpr auto kTypeFactsFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("module", v.module);
    field("kind", v.kind);
    field("line", v.line);
    field("supers", v.supers);
    field("interfaces", v.interfaces);
    field("members", v.members);
};

constexpr auto kRegistrationFields = [](auto& v, auto& field) {
    field("kind", v.kind);
    field("name", v.name);
    field("target", v.target);
    field("module", v.module);
    field("folder", v.folder);
    field("line", v.line);
};

constexpr auto kFileFactsFields = [](auto& v, auto& field) {
    field("types", v.types);
    field("functions", v.functions);
    field("registrations", v.registrations);
};

// The wire's SymbolKind reader reads an unknown kind as Type; stored facts
// must refuse it. Checked on the JSON before the record reader runs.
void checkKinds(const nlohmann::json& j, const char* key) {
    // Only a text that names no kind is refused here. A missing key or a value of another type
    // passes on to decodeRecord.
    if (!j.is_object()) return;
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return;
    if (!symbolKindNamed(it->get_ref<const std::string&>()))
        throw DecodeError("unknown value \"" + DecodeError::clipped(it->get<std::string>()) + "\"").under(key);
}

// The shifted copies of the seed make order count, so callers must mix fields in a fixed order.
void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::string Registration::key(std::string_view name) {
    // "my-button", "My_Button" and "MyButton" all give "mybutton", so they meet under one key.
    std::string lower = lowercased(name);
    std::erase_if(lower, [](char c) { return c == '-' || c == '_'; });
    return lower;
}

std::size_t hashValue(const TypeRef& v) {
    std::size_t seed = std::hash<std::string>{}(v.name);
    // Adding 1 tells a present module from an absent one, which mixes in 0, even if its text
    // hashes to 0.
    combine(seed, v.module ? std::hash<std::string>{}(*v.module) + 1 : 0);
    // The flags share one number: exact and caseSensitive without within give 1 + 4 = 5.
    combine(seed, (v.exact ? 1u : 0u) | (v.within ? 2u : 0u) | (v.caseSensitive ? 4u : 0u));
    combine(seed, v.file ? std::hash<std::string>{}(*v.file) + 1 : 0);
    return seed;
}

void to_json(nlohmann::json& j, const TypeRef& v) { encodeRecord(j, v, kTypeRefFields); }
void from_json(const nlohmann::json& j, TypeRef& v) { decodeRecord(j, v, kTypeRefFields, "TypeRef"); }

void to_json(nlohmann::json& j, const MemberFacts& v) { encodeRecord(j, v, kMemberFactsFields); }
void from_json(const nlohmann::json& j, MemberFacts& v) {
    checkKinds(j, "kind");
    decodeRecord(j, v, kMemberFactsFields, "MemberFacts");
}

void to_json(nlohmann::json& j, const TypeFacts& v) { encodeRecord(j, v, kTypeFactsFields); }
void from_json(const nlohmann::json& j, TypeFacts& v) {
    checkKinds(j, "kind");
    decodeRecord(j, v, kTypeFactsFields, "TypeFacts");
}

// Stored by name, so reordering the enum does not change what existing facts mean.
void to_json(nlohmann::json& j, RegistrationKind v) { j = std::string(registrationKindName(v)); }
void from_json(const nlohmann::json& j, RegistrationKind& v) {
    // Checked first because get_ref would throw the JSON library's own error for a value that is
    // not text.
    if (!j.is_string()) throw DecodeError("expected a text, found " + coding::typeName(j));
    const auto& text = j.get_ref<const std::string&>();
    const auto kind = registrationKindNamed(text);
    if (!kind) throw DecodeError("unknown value \"" + DecodeError::clipped(text) + "\"");
    v = *kind;
}

void to_json(nlohmann::json& j, const Registration& v) { encodeRecord(j, v, kRegistrationFields); }
// No checkKinds call is needed: the RegistrationKind reader above refuses unknown names itself.
void from_json(const nlohmann::json& j, Registration& v) { decodeRecord(j, v, kRegistrationFields, "Registration"); }

void to_json(nlohmann::json& j, const FileFacts& v) { encodeRecord(j, v, kFileFactsFields); }
void from_json(const nlohmann::json& j, FileFacts& v) { decodeRecord(j, v, kFileFactsFields, "FileFacts"); }

}  // namespace tolvan
