#pragma once
// The C++ resolver. A file's facts are its classes, structs and unions (their
// fields and methods, in the body or defined out of line as `Class::name`,
// whose definitions a class's facts list under a type of the kind Method),
// its enums, aliases and namespaces (a namespace a type "(ns) name" whose
// members are the functions, variables and unscoped enumerators it
// declares). A reference resolves to the local or parameter that declares
// it, a member of the class a method belongs to or its object is declared
// as, a type, or a member of the namespace or class that qualifies it; a
// member's definition is answered before its declaration. What it does not
// understand is left to the search by name. Stateless.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/resolve/ReferenceResolver.h"

namespace tolvan {

class CppReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;
    std::shared_ptr<SyntaxTree> focusedTree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                            const SyntaxTree* previous,
                                            std::vector<std::pair<std::size_t, std::size_t>>& blanked) const override;
};

}  // namespace tolvan
