/*
 * Turns module-level statements of one file into type facts filed under a single shared module,
 * and finds such a fact again by its name. The two collectors append to the caller's vector and
 * merge only with entries added during the same call, so facts already there stay as they are. A
 * chain of names becomes linked types: a member that has a further name after it refers to the
 * type filed under the dotted path up to it, such as `a.b`. globalRef builds the same kind of
 * reference for a name that the world already holds.
 */
#include "TolvanSymbols/lang/typescript/JSGlobals.h"

#include <algorithm>
#include <string>

#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan::JSGlobals {
namespace {

bool isFunctionValue(const std::optional<SyntaxNode>& node) {
    return node && (node->type() == "function_expression" || node->type() == "arrow_function" ||
                    node->type() == "generator_function");
}

// The names of `a.b.c` from the left; empty unless every step is a plain
// property of a plain name.
std::vector<SyntaxNode> nameChain(SyntaxNode expression) {
    // The tree nests to the left, so `a.b.c` is walked as c, b, a and reversed at the end. A
    // private name, a subscript or a `this` at the root makes the whole chain empty, not a shorter
    // one.
    std::vector<SyntaxNode> chain;
    while (expression.type() == "member_expression") {
        const auto object = expression.child("object");
        const auto property = expression.child("property");
        if (!object || !property || property->type() != "property_identifier") return {};
        chain.push_back(*property);
        expression = *object;
    }
    if (expression.type() != "identifier") return {};
    chain.push_back(expression);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// A name the file binds itself at module level (or that names its CommonJS
// module) is assigned members of its own, never a global's.
bool boundByFile(const std::string& name, const TSNames& names) {
    return name == "module" || name == "exports" || names.values.contains(name) || names.imports.contains(name) ||
           names.modules.contains(name) || names.namespaces.contains(name) || names.defaults.contains(name) ||
           names.local.contains(name);
}

// Finds or appends the type called `name` among the entries from `first` on; the line of the first
// call for a name is the one that stays. The reference points into the vector, so it holds only
// until the next append.
TypeFacts& globalType(std::vector<TypeFacts>& types, std::size_t first, const std::string& name, std::int64_t line) {
    const auto same = std::find_if(types.begin() + static_cast<std::ptrdiff_t>(first), types.end(),
                                   [&name](const TypeFacts& t) { return t.name == name; });
    if (same != types.end()) return *same;
    return types.emplace_back(TypeFacts{name, std::string(kModule), SymbolKind::Constant, line, {}, {}, {}});
}

TypeRef refTo(std::string name) {
    return TypeRef{.name = std::move(name), .module = std::string(kModule), .exact = true, .caseSensitive = true};
}

}  // namespace

void addFacts(const SyntaxNode& program, const TSNames& names, std::vector<TypeFacts>& types) {
    const std::size_t first = types.size();
    for (const SyntaxNode& statement : program.namedChildren()) {
        if (statement.type() != "expression_statement") continue;
        const std::vector<SyntaxNode> inner = statement.namedChildren();
        if (inner.empty() || inner.front().type() != "assignment_expression") continue;
        const auto left = inner.front().child("left");
        if (!left || left->type() != "member_expression") continue;
        const std::vector<SyntaxNode> chain = nameChain(*left);
        // The size test has to come first: an unusable chain is empty and has no front.
        if (chain.size() < 2 || boundByFile(chain.front().text(), names)) continue;
        std::string owner = chain.front().text();
        // For `a.b.c = function () {}` the first pass files member `b` in type `a`, with a
        // reference to `a.b`; the second files method `c` in type `a.b`. The last name gets no
        // type of its own.
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const std::string member = chain[i].text();
            const bool last = i + 1 == chain.size();
            TypeFacts& type = globalType(types, first, owner, chain.front().line());
            std::string inside = owner + "." + member;
            auto known = std::find_if(type.members.begin(), type.members.end(),
                                      [&member](const MemberFacts& m) { return m.name == member; });
            if (known == type.members.end()) {
                MemberFacts facts{member, SymbolKind::Property, chain[i].line(), false, {}};
                // Only the last name receives the assigned value, so only it can be a method. The
                // kind is set when the member is first added, and a later assignment to it leaves
                // kind and line alone.
                if (last && isFunctionValue(inner.front().child("right"))) facts.kind = SymbolKind::Method;
                known = type.members.insert(type.members.end(), std::move(facts));
            }
            // Assigned through later (`a.b = {}` before `a.b.c = 1`): its members are a global's too.
            if (!last && known->type.empty()) known->type.push_back(refTo(inside));
            owner = std::move(inside);
        }
    }
}

void addDeclaredFacts(const SyntaxNode& program, std::vector<TypeFacts>& types) {
    const std::vector<SyntaxNode> statements = program.namedChildren();
    // A single import or export makes the file a module, whose declarations are its own, so this
    // check runs over all statements before anything is added.
    for (const SyntaxNode& statement : statements)
        if (statement.type() == "import_statement" || statement.type() == "export_statement") return;
    const std::size_t first = types.size();
    const auto declare = [&](const SyntaxNode& name, SymbolKind kind) {
        // A destructuring pattern has no single name and is passed over. When a name is declared
        // twice, the last declaration sets the kind while the first keeps the line.
        if (name.type() == "identifier") globalType(types, first, name.text(), name.line()).kind = kind;
    };
    for (const SyntaxNode& statement : statements) {
        if (statement.type() != "ambient_declaration") continue;
        for (const SyntaxNode& declaration : statement.namedChildren()) {
            if (declaration.type() == "function_signature") {
                if (const auto name = declaration.child("name")) declare(*name, SymbolKind::Function);
            } else if (declaration.type() == "lexical_declaration" || declaration.type() == "variable_declaration") {
                for (const SyntaxNode& d : declaration.namedChildren())
                    if (const auto name = d.type() == "variable_declarator" ? d.child("name") : std::nullopt)
                        declare(*name, SymbolKind::Constant);
            }
        }
    }
}

std::optional<TypeRef> globalRef(std::string_view name, const SymbolWorld& world) {
    // The lookup by name alone may yield types of other modules, so both the module and the exact
    // spelling are compared.
    for (const DeclaredType& d : world.types(name))
        if (d.facts.module == kModule && d.facts.name == name) return refTo(std::string(name));
    return std::nullopt;
}

}  // namespace tolvan::JSGlobals
