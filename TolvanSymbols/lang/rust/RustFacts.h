#pragma once
// The facts of one Rust file: structs, enums, unions, traits, type aliases
// and impl blocks with their supertypes, interfaces and members, and the
// free functions, each naming its types by references that go to
// definition follows later. An impl for a type the file does not declare in
// that module records where the type lives as a container code. Pure
// functions; inline modules are walked with an explicit stack.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/rust/RustNames.h"

namespace tolvan {

class SyntaxTree;

namespace RustFacts {

FileFacts facts(const SyntaxTree& tree, std::string_view path);

// struct, enum, union and trait items and the kind each records.
const std::map<std::string, SymbolKind, std::less<>>& itemKinds();
// A target as a member's type, and as a supertype or interface.
TypeRef memberRef(const RustTarget& target);
TypeRef superRef(const RustTarget& target);
std::optional<TypeFacts> typeFacts(const SyntaxNode& item, const RustNames& names, const std::string& module);
std::optional<TypeFacts> implFacts(const SyntaxNode& impl, const RustNames& names, const std::string& module);
std::vector<MemberFacts> bodyMembers(const std::optional<SyntaxNode>& body, const RustNames& names,
                                     const std::string& module, const std::optional<RustTarget>& self);
bool isStatic(const SyntaxNode& function);

}  // namespace RustFacts
}  // namespace tolvan
