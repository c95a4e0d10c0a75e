#pragma once
// The class types a PHP expression may have inside one file: $this,
// parameters, assignments, @var comments, caught exceptions, variables a
// closure takes from its surroundings, object creation, and member access
// through the declared types the root's facts record. An empty list means
// unknown. Built per resolution; expression typing stops at depth 64, past
// the fluent chains of builders (`$env->addParser(...)->addRenderer(...)`
// forty calls long), each call one level.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;
struct PHPNames;

class PHPTyper {
public:
    static constexpr int kMaxDepth = 64;

    PHPTyper(const PHPNames& names, const SymbolWorld& world) : names_(names), world_(world) {}

    std::vector<TypeRef> type(const SyntaxNode& expression, int depth) const;
    // The class types of the elements of the list an expression holds, as
    // documented by @param, @var and @return list types (Foo[]): what a
    // foreach over it binds.
    std::vector<TypeRef> elementTypes(const SyntaxNode& expression, int depth) const;
    // The variable `name` (without "$") as seen at `offset` from `node`; with
    // `elements`, the types of the elements of the list it holds.
    std::vector<TypeRef> variableType(std::string_view name, std::int64_t offset, const SyntaxNode& node, int depth,
                                      bool elements = false) const;
    std::vector<TypeRef> assignedType(std::string_view name, std::int64_t offset,
                                      const std::optional<SyntaxNode>& scope, int depth, bool elements = false) const;
    // The class a container's get call is asked for by its ::class argument.
    std::optional<std::vector<TypeRef>> containerGetType(const SyntaxNode& call) const;

private:
    std::vector<TypeRef> memberTypes(const std::string& name, const std::vector<TypeRef>& receivers, SymbolKind kind,
                                     bool elements = false) const;
    // The receivers and kind of a member or static access, or none.
    std::optional<std::pair<std::vector<TypeRef>, SymbolKind>> accessed(const SyntaxNode& e, std::string& member,
                                                                        int depth) const;

    const PHPNames& names_;
    const SymbolWorld& world_;
};

}  // namespace tolvan
