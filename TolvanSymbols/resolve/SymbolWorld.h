#pragma once
// What a resolver and the definition engine may ask about one root's
// declarations. The only world is a root's symbol table; a request uses its
// own copy, so repeated questions get the same answers. Never fails: a world
// that knows nothing answers empty lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan {

class SymbolWorld {
public:
    virtual ~SymbolWorld() = default;

    // Every declared type whose name equals `name` without regard to case.
    virtual std::vector<DeclaredType> types(std::string_view name) const = 0;
    // Indexed files whose path without its extension matches the module of
    // `ref` (TypeRef module match), ascending; empty without a module.
    virtual std::vector<std::string> pathsMatching(const TypeRef& ref) const = 0;
    // Files whose last component equals `fileName` without regard to case.
    virtual std::vector<std::string> pathsNamed(std::string_view fileName) const = 0;
    // (registering file, registration) of that kind whose key equals the name's.
    virtual std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind kind,
                                                                            std::string_view name) const = 0;
    // The free functions named exactly `name`, each with its file; none by
    // default.
    virtual std::vector<std::pair<std::string, MemberFacts>> functions(std::string_view name) const { return {}; }
    // Tells one state of the world from another: two questions to the same
    // world object with the same stamp see the same declarations, so what a
    // resolver learned from the world may be kept between them. None: every
    // question may see a different world.
    virtual std::optional<std::int64_t> stamp() const { return std::nullopt; }
};

}  // namespace tolvan
