#pragma once
// The facts of a source file in one form for every language: the types it
// declares with their bases and members, its free functions and the names it
// registers for templates. Resolvers state them, the symbol index keeps them
// per file, and the definition engine searches them. Plain values.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/symbols/SymbolKind.h"

namespace tolvan {

// A type by name, optionally narrowed to a module; inside a file resolution,
// a module by its path.
struct TypeRef {
    std::string name;
    // "/"-separated in the resolver's own notation; compared lower-cased.
    std::optional<std::string> module;
    bool exact = false;               // the module must match as a whole (or as one of its index files)
    bool within = false;              // declarations below the module count when none is in it
    std::optional<std::string> file;  // preferred when several declarations match
    bool caseSensitive = false;

    bool operator==(const TypeRef&) const = default;
};

// A member of a type, or a free function of a file.
struct MemberFacts {
    std::string name;
    SymbolKind kind = SymbolKind::Method;
    std::int64_t line = 0;
    bool isStatic = false;  // kept for the resolvers; the engine matches static and instance alike
    std::vector<TypeRef> type;
    bool isConst = false;  // a method a const object can call, which its non-const overload stands beside

    bool operator==(const MemberFacts&) const = default;
};

struct TypeFacts {
    std::string name;
    std::string module;
    SymbolKind kind = SymbolKind::Class;
    std::int64_t line = 0;
    std::vector<TypeRef> supers;      // searched in this order
    std::vector<TypeRef> interfaces;  // searched after every super
    std::vector<MemberFacts> members;

    bool operator==(const TypeFacts&) const = default;
};

enum class RegistrationKind {
    Tag,    // a tag, component or function name usable in templates
    Views,  // a namespace of view templates kept in a folder
};

// A name that a file makes available to template files.
struct Registration {
    using Kind = RegistrationKind;

    Kind kind = Kind::Tag;
    std::string name;
    std::optional<TypeRef> target;
    std::optional<TypeRef> module;  // used when no declaration of the target is found
    std::optional<std::string> folder;
    std::int64_t line = 0;

    bool operator==(const Registration&) const = default;

    // The key under which a name is filed and found: lower-cased, without
    // any "-" or "_", so "my-tag", "My_Tag" and "mytag" meet.
    static std::string key(std::string_view name);
};

struct FileFacts {
    std::vector<TypeFacts> types;
    std::vector<MemberFacts> functions;
    std::vector<Registration> registrations;

    bool operator==(const FileFacts&) const = default;
};

// A type together with the file (relative to its root) that declares it.
struct DeclaredType {
    std::string path;
    TypeFacts facts;

    bool operator==(const DeclaredType&) const = default;
};

std::size_t hashValue(const TypeRef& v);

void to_json(nlohmann::json& j, const TypeRef& v);
void from_json(const nlohmann::json& j, TypeRef& v);
void to_json(nlohmann::json& j, const MemberFacts& v);
void from_json(const nlohmann::json& j, MemberFacts& v);
void to_json(nlohmann::json& j, const TypeFacts& v);
void from_json(const nlohmann::json& j, TypeFacts& v);
void to_json(nlohmann::json& j, RegistrationKind v);
void from_json(const nlohmann::json& j, RegistrationKind& v);
void to_json(nlohmann::json& j, const Registration& v);
void from_json(const nlohmann::json& j, Registration& v);
void to_json(nlohmann::json& j, const FileFacts& v);
void from_json(const nlohmann::json& j, FileFacts& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::TypeRef> {
    std::size_t operator()(const tolvan::TypeRef& v) const noexcept { return tolvan::hashValue(v); }
};
