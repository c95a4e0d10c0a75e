#pragma once
// What a resolver understood a reference to be (Resolution), and one place
// that go to definition shows for it (Definition). Plain values.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan {

// One answer of go to definition; a whole file has line 1 and an empty name.
struct Definition {
    std::string path;  // relative to the root
    std::int64_t line = 1;
    std::string name;

    bool operator==(const Definition&) const = default;
};

struct Resolution {
    // A member called `name` of the receiver, whose candidate types are `of`.
    struct Member {
        std::vector<TypeRef> of;
        std::string name;
        std::set<SymbolKind> kinds;  // empty: any kind
        bool operator==(const Member&) const = default;
    };
    // A member called `name` that the types in `from` inherit (their own
    // members are not searched).
    struct Inherited {
        std::vector<TypeRef> from;
        std::string name;
        std::set<SymbolKind> kinds;
        bool operator==(const Inherited&) const = default;
    };
    // The type itself.
    struct Type {
        TypeRef ref;
        bool operator==(const Type&) const = default;
    };
    // Whole files whose path matches the module path of `ref`.
    struct File {
        TypeRef ref;
        bool operator==(const File&) const = default;
    };

    // A place the resolver found itself, which no index of declarations
    // holds: the binding of a local variable or a parameter, or a whole file
    // that a path names (line 1, empty name).
    struct Place {
        Definition at;
        bool operator==(const Place&) const = default;
    };

    // A reference whose declaration lies outside the project: a member a
    // class inherits where every base of the class is outside the root. Go
    // to definition answers no place for it, and no guess by name either.
    struct Outside {
        bool operator==(const Outside&) const = default;
    };

    std::variant<Member, Inherited, Type, File, Place, Outside> value;

    bool operator==(const Resolution&) const = default;
};

std::size_t hashValue(const Definition& v);
std::size_t hashValue(const Resolution& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::Definition> {
    std::size_t operator()(const tolvan::Definition& v) const noexcept { return tolvan::hashValue(v); }
};
template <>
struct std::hash<tolvan::Resolution> {
    std::size_t operator()(const tolvan::Resolution& v) const noexcept { return tolvan::hashValue(v); }
};
