#pragma once
// What a resolver and the definition engine may ask about one root's
// declarations. The only world is a root's symbol table; a request uses its
// own copy, so repeated questions get the same answers. Never fails: a world
// that knows nothing answers empty lists.

#include <cstdint>
#include <functional>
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
    // Those of types(name) whose module `keep` takes, in the same order: a
    // reference into one module wants its few among every module's, and a
    // world may leave the others unread.
    virtual std::vector<DeclaredType> typesIn(std::string_view name,
                                              const std::function<bool(std::string_view module)>& keep) const {
        std::vector<DeclaredType> found = types(name);
        std::erase_if(found, [&keep](const DeclaredType& d) { return !keep(d.facts.module); });
        return found;
    }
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
