/*
 * Works out which types a Swift expression may have, as a list of TypeRef in which an empty list
 * means unknown. The type overloads choose by syntax: a name is tried as a local, then as a type
 * or as a member of the enclosing type, while accesses and calls first type what stands to their
 * left. Member results go through memberTypes, type names through lookupType, and both end in
 * candidates, which picks the modules. Module strings have the form "key" or "key#Outer.Path",
 * where the part after '#' names the enclosing types; a leading "?" marks a member's type that
 * still has to be looked up.
 */
#include "TolvanSymbols/lang/swift/SwiftTyper.h"

#include <algorithm>

#include "TolvanSymbols/lang/swift/SwiftSyntax.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {
namespace {

namespace SS = SwiftSyntax;

// "App/Sources/Core#Outer.Inner" gives "App/Sources/Core". Without a '#', find returns npos and
// substr keeps the whole string.
std::string keyOfModule(const std::string& module) { return module.substr(0, module.find('#')); }

// "App/Sources/Core#Outer.Inner" gives "Outer.Inner"; a top-level type has no '#' and gives the
// empty path.
std::string outerPathOfModule(const std::string& module) {
    const std::size_t hash = module.find('#');
    return hash == std::string::npos ? "" : module.substr(hash + 1);
}

bool listed(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void appendOnce(std::vector<std::string>& list, const std::string& value) {
    if (!listed(list, value)) list.push_back(value);
}

TypeRef swiftLookupRef(const std::string& name, std::optional<std::string> module) {
    return TypeRef{.name = name, .module = std::move(module), .exact = true, .within = false, .caseSensitive = false};
}

// The named child under `field` of the child under `field` ("suffix" of a
// navigation's "suffix").
std::optional<SyntaxNode> memberIdentifier(const SyntaxNode& navigation) {
    const std::optional<SyntaxNode> suffix = navigation.child("suffix");
    return suffix ? suffix->child("suffix") : std::nullopt;
}

}  // namespace

// Properties and constants are listed beside methods because Swift lets a stored closure be called
// like a function.
const std::set<SymbolKind>& SwiftTyper::callableKinds() {
    static const std::set<SymbolKind> kKinds{SymbolKind::Method, SymbolKind::Property, SymbolKind::Constant};
    return kKinds;
}

// An import names a module by its last folder, so "Core" matches the key "App/Sources/Core". The
// added "/" keeps it from matching "App/Sources/MyCore".
bool SwiftTyper::isVisible(const std::string& moduleKey) const {
    if (moduleKey == base_) return true;
    return std::any_of(imports_.begin(), imports_.end(), [&](const std::string& import) {
        return moduleKey == import || moduleKey.ends_with("/" + import);
    });
}

// Finds the modules that declare name directly inside the type path scope, where an empty scope is
// the top level. The result is nullopt only if no declaration fits; otherwise refs has at least
// one entry and module is the one to prefer for the next piece of a dotted name.
std::optional<SwiftTyper::Candidates> SwiftTyper::candidates(const std::string& name, const std::string& scope,
                                                             const std::vector<std::string>& modules) const {
    std::vector<DeclaredType> declared;
    for (DeclaredType& d : world_.types(name)) {
        if (d.facts.name != name || outerPathOfModule(d.facts.module) != scope) continue;
        // Nested declarations from modules that are neither visible nor asked for are dropped
        // here. Top-level ones stay, because a sole declarer may still be chosen below without
        // being imported.
        if (!scope.empty()) {
            const std::string key = keyOfModule(d.facts.module);
            if (!isVisible(key) && !listed(modules, key)) continue;
        }
        declared.push_back(std::move(d));
    }
    if (declared.empty()) return std::nullopt;
    std::vector<std::string> own;
    std::vector<std::string> extensions;
    for (const DeclaredType& d : declared)
        appendOnce(d.facts.kind == SymbolKind::Trait ? extensions : own, keyOfModule(d.facts.module));

    // The caller's modules win, in their order. After that comes the only visible declarer, then a
    // sole declarer even if it is not visible. With declarers A and B, importing B alone picks B,
    // while importing both or neither leaves the name ambiguous.
    std::optional<std::string> chosen;
    for (const std::string& m : modules)
        if (listed(own, m)) {
            chosen = m;
            break;
        }
    if (!chosen && !own.empty()) {
        std::vector<std::string> visible;
        for (const std::string& m : own)
            if (isVisible(m)) visible.push_back(m);
        if (visible.size() == 1) {
            chosen = visible.front();
        } else if (visible.empty() && own.size() == 1) {
            chosen = own.front();
        } else {
            // Several modules declare the name and nothing picks one: the
            // bare name lets go to definition offer them all.
            return Candidates{own.front(), {swiftLookupRef(name, std::nullopt)}};
        }
    }
    std::vector<std::string> retained;
    for (const std::string& m : extensions)
        if (m != chosen && (isVisible(m) || listed(modules, m))) retained.push_back(m);
    std::vector<std::string> list;
    if (chosen) list.push_back(*chosen);
    if (chosen || !retained.empty()) {
        list.insert(list.end(), retained.begin(), retained.end());
    } else {
        // Reached when only extensions declare the name and none of them is visible or asked for:
        // all are offered rather than answering nothing.
        list = extensions;
    }
    // The list cannot be empty here, and that matters because value_or evaluates list.front() even
    // when chosen is set. Either a module was chosen, or own was empty and the declarations found
    // are all extensions.
    Candidates out{chosen.value_or(list.front()), {}};
    for (const std::string& m : list) out.refs.push_back(swiftLookupRef(name, scope.empty() ? m : m + "#" + scope));
    return out;
}

// The first piece is tried in each scope in order, and the first hit is final: if a later piece is
// not found there, outer scopes are not tried again. For "B.C" with the scopes "A" and "", finding
// B inside A sets qualified to "A.B", and C is then looked up in exactly that scope.
std::vector<TypeRef> SwiftTyper::lookupType(std::string_view dotted, const std::vector<std::string>& scopes,
                                            const std::vector<std::string>& modules) const {
    const std::vector<std::string> pieces = SS::splitDots(dotted);
    if (pieces.empty()) return {};
    std::optional<Candidates> answer;
    std::string qualified;
    for (const std::string& scope : scopes) {
        answer = candidates(pieces.front(), scope, modules);
        if (answer) {
            qualified = scope.empty() ? pieces.front() : scope + "." + pieces.front();
            break;
        }
    }
    if (!answer) return {};
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        // The module that supplied the previous piece goes first, so a nested type is preferably
        // taken from the module of its outer type.
        std::vector<std::string> next{answer->module};
        next.insert(next.end(), modules.begin(), modules.end());
        answer = candidates(pieces[i], qualified, next);
        if (!answer) return {};
        qualified += "." + pieces[i];
    }
    return answer->refs;
}

// The ancestors are met from the inside out, so the groups are reversed while each keeps its own
// order. A struct C inside extension A.B gives A, B, C.
std::vector<std::string> SwiftTyper::enclosingTypePath(const SyntaxNode& node) {
    std::vector<std::vector<std::string>> innermostFirst;
    for (const SyntaxNode& a : SyntaxWalk::ancestors(node))
        if (SS::typeDeclarationNodes().contains(a.type()))
            if (auto declared = SS::declaredName(a)) innermostFirst.push_back(std::move(declared->components));
    std::vector<std::string> path;
    for (auto it = innermostFirst.rbegin(); it != innermostFirst.rend(); ++it)
        path.insert(path.end(), it->begin(), it->end());
    return path;
}

// Inside A.B this gives "A.B", "A" and "". The empty scope must come last so that a nested type
// hides a top-level one of the same name.
std::vector<std::string> SwiftTyper::scopes(const SyntaxNode& node) {
    std::vector<std::string> out = SS::scopePrefixes(SS::joined(enclosingTypePath(node), "."));
    out.emplace_back();
    return out;
}

std::vector<TypeRef> SwiftTyper::selfType(const SyntaxNode& node) const {
    const std::vector<std::string> path = enclosingTypePath(node);
    if (path.empty()) return {};
    // The path is already complete from the top level, so the empty scope is the only one to try.
    return lookupType(SS::joined(path, "."), {""}, {base_});
}

// Every ancestor is asked, so the parameters of an enclosing function count as well as those of
// enclosing types.
bool SwiftTyper::isGenericParameter(const std::string& name, const SyntaxNode& node) {
    for (const SyntaxNode& a : SyntaxWalk::ancestors(node))
        if (listed(SS::genericNames(a), name)) return true;
    return false;
}

std::vector<TypeRef> SwiftTyper::typeRefs(const std::string& typeName, const SyntaxNode& node) const {
    if (typeName == "Self") return selfType(node);
    const std::vector<std::string> parts = SS::splitDots(typeName);
    // A generic parameter stands for no declared type. Without this test, T would be matched with
    // an unrelated type that happens to be called T. Only the first part matters, so T.Element is
    // unknown too.
    if (!parts.empty() && isGenericParameter(parts.front(), node)) return {};
    return lookupType(typeName, scopes(node), {base_});
}

std::vector<TypeRef> SwiftTyper::type(const SyntaxNode& expression, int depth) const {
    // Bounds the recursion, so a chain of initialisers that leads back to itself still ends, with
    // an unknown type.
    if (depth > kMaxDepth) return {};
    const std::string& kind = expression.type();
    if (kind == "self_expression") return selfType(expression);
    if (kind == "simple_identifier") {
        const std::string name = expression.text();
        if (name == "Self") return selfType(expression);
        // Locals come first because they hide types and members of the same name. The depth is
        // passed on unchanged, since the overload for locals adds one when it moves on to another
        // expression.
        if (const auto bound = SwiftLocals::local(name, expression)) return type(*bound, depth);
        if (SS::startsUpper(name)) {
            if (isGenericParameter(name, expression)) return {};
            return lookupType(name, scopes(expression), {base_});
        }
        // A lowercase name that is no local is read as a member of the implicit self.
        const std::vector<TypeRef> owners = selfType(expression);
        if (owners.empty()) return {};
        return memberTypes(name, owners, {});
    }
    if (kind == "navigation_expression") {
        const std::optional<SyntaxNode> target = expression.child("target");
        const std::optional<SyntaxNode> member = memberIdentifier(expression);
        if (!target || !member || member->type() != "simple_identifier") return {};
        const std::string name = member->text();
        // Outer.Inner is tried as a type name first. If no such type is found, the code goes on
        // and treats Inner as a member of whatever the target's type is.
        if (SS::startsUpper(name))
            if (const auto dotted = SS::typeNameOfExpression(expression)) {
                std::vector<TypeRef> found = lookupType(*dotted, scopes(expression), {base_});
                if (!found.empty()) return found;
            }
        if (target->type() == "super_expression") return {};
        const std::vector<TypeRef> owners = type(*target, depth + 1);
        if (owners.empty()) return {};
        return memberTypes(name, owners, {});
    }
    if (kind == "call_expression") return callType(expression, depth);
    // These wrappers take the type of their operand. Optionality is not tracked, so value! has the
    // same type as value.
    if (kind == "postfix_expression" || kind == "try_expression" || kind == "await_expression") {
        std::optional<SyntaxNode> inner = expression.child("target");
        if (!inner) inner = expression.child("expr");
        if (!inner) {
            const std::vector<SyntaxNode> named = expression.namedChildren();
            if (!named.empty()) inner = named.back();
        }
        return inner ? type(*inner, depth + 1) : std::vector<TypeRef>{};
    }
    if (kind == "tuple_expression" || kind == "parenthesized_expression") {
        const std::vector<SyntaxNode> named = expression.namedChildren();
        // One element means plain parentheses; a real tuple has no single named type to report.
        return named.size() == 1 ? type(named.front(), depth + 1) : std::vector<TypeRef>{};
    }
    if (kind == "as_expression") {
        // The written type decides and the operand is not typed, so as, as? and as! give the same
        // answer.
        const std::optional<std::string> name = SS::typeName(expression.child("name"));
        return name ? typeRefs(*name, expression) : std::vector<TypeRef>{};
    }
    return {};
}

std::vector<TypeRef> SwiftTyper::callType(const SyntaxNode& call, int depth) const {
    const std::vector<SyntaxNode> named = call.namedChildren();
    if (named.empty()) return {};
    const SyntaxNode& callee = named.front();
    const std::string& kind = callee.type();
    if (kind == "simple_identifier") {
        const std::string name = callee.text();
        // The type found for a local would be that of the closure and not of its result, so
        // calling a local stays unknown.
        if (SwiftLocals::local(name, callee)) return {};
        if (SS::startsUpper(name)) {
            if (isGenericParameter(name, callee)) return {};
            // Calling a type constructs it, so Store() has the type Store.
            return lookupType(name, scopes(callee), {base_});
        }
        const std::vector<TypeRef> owners = selfType(callee);
        if (owners.empty()) return {};
        return memberTypes(name, owners, callableKinds());
    }
    if (kind == "navigation_expression") {
        const std::optional<SyntaxNode> member = memberIdentifier(callee);
        // Store.init() is typed like Store(), by its target. Other member calls take the type
        // recorded for the member.
        if (member && member->text() == "init")
            if (const auto target = callee.child("target")) return type(*target, depth + 1);
        return type(callee, depth + 1);
    }
    if (kind == "call_expression")
        return SS::hasOnlyTrailingClosures(call) ? type(callee, depth + 1) : std::vector<TypeRef>{};
    return {};
}

// A readable annotation is final, even if its lookup finds nothing. One that typeName cannot
// express as a name falls through to the initial value. The shorthand if let user has neither, so
// it takes the type of an outer local user, or else of the member user of the enclosing type.
std::vector<TypeRef> SwiftTyper::type(const SwiftLocal& local, int depth) const {
    if (local.type)
        if (const auto name = SS::typeName(local.type)) return typeRefs(*name, *local.type);
    if (local.value) return type(*local.value, depth + 1);
    if (local.shorthand) {
        const std::string name = local.shorthand->text();
        if (const auto outer = SwiftLocals::local(name, *local.shorthand, local.shorthand))
            return type(*outer, depth + 1);
        const std::vector<TypeRef> owners = selfType(*local.shorthand);
        if (owners.empty()) return {};
        return memberTypes(name, owners, {});
    }
    return {};
}

std::vector<TypeRef> SwiftTyper::memberTypes(const std::string& name, const std::vector<TypeRef>& owners,
                                             const std::set<SymbolKind>& kinds) const {
    const std::vector<TypeRef> narrowed = narrowOwners(name, owners, kinds);
    std::vector<TypeRef> out;
    // Several owners can lead to the same type, so repeated refs are dropped while the order of
    // discovery is kept.
    const auto add = [&out](const TypeRef& ref) {
        if (std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(ref);
    };
    for (const auto& [declared, member] : DefinitionEngine::members(name, narrowed, world_, kinds, false, false)) {
        for (const TypeRef& ref : member.type) {
            if (!ref.module || !ref.module->starts_with("?")) {
                add(ref);
                continue;
            }
            // The text after "?" is the scope in which the type was written. "?A.B" gives the
            // scopes "A.B", "A" and "", searched with the declaring module ahead of base_, so the
            // name is read from where the member stands and not from where it is used.
            std::vector<std::string> lookupScopes = SS::scopePrefixes(ref.module->substr(1));
            lookupScopes.emplace_back();
            for (const TypeRef& found : lookupType(ref.name, lookupScopes, {keyOfModule(declared.facts.module), base_}))
                add(found);
        }
    }
    return out;
}

// Prefers the owners that declare the member themselves, such as the one module whose extension
// adds it. If none does, the full list is returned so that DefinitionEngine::members still has
// every owner to search. An empty kinds set accepts any kind.
std::vector<TypeRef> SwiftTyper::narrowOwners(const std::string& name, const std::vector<TypeRef>& owners,
                                              const std::set<SymbolKind>& kinds) const {
    if (owners.size() < 2) return owners;
    std::vector<TypeRef> retained;
    for (const TypeRef& owner : owners) {
        const std::vector<DeclaredType> declared = DefinitionEngine::declarations(owner, world_);
        const bool declares = std::any_of(declared.begin(), declared.end(), [&](const DeclaredType& d) {
            return std::any_of(d.facts.members.begin(), d.facts.members.end(), [&](const MemberFacts& m) {
                return m.name == name && (kinds.empty() || kinds.contains(m.kind));
            });
        });
        if (declares) retained.push_back(owner);
    }
    return retained.empty() ? owners : retained;
}

std::vector<TypeRef> SwiftTyper::contextType(const SyntaxNode& prefixExpression) const {
    SyntaxNode start = prefixExpression;
    // For .custom(1) it is the whole call, not its callee, that sits in the surrounding construct,
    // so the search starts from the call.
    if (SS::isCallee(prefixExpression)) start = *prefixExpression.parent();
    const std::optional<SyntaxNode> context = start.parent();
    if (!context) return {};
    const std::string& kind = context->type();
    if (kind == "property_declaration") {
        if (start.fieldName() != "value") return {};
        const std::optional<std::string> name = SS::typeName(context->firstChild("type_annotation"));
        return name ? typeRefs(*name, *context) : std::vector<TypeRef>{};
    }
    if (kind == "assignment") {
        const std::optional<SyntaxNode> target = context->child("target");
        if (!target) return {};
        const std::vector<SyntaxNode> named = target->namedChildren();
        return named.empty() ? std::vector<TypeRef>{} : type(named.front(), 0);
    }
    if (kind == "control_transfer_statement") {
        const std::vector<SyntaxNode> children = context->children();
        if (children.empty() || children.front().type() != "return") return {};
        // The nearest enclosing body decides what a return belongs to. The walk stops at a
        // closure, initialiser or computed property; going past it would wrongly apply the outer
        // function's return type.
        for (const SyntaxNode& a : SyntaxWalk::ancestors(*context)) {
            const std::string& type = a.type();
            if (type == "function_declaration") {
                const std::optional<std::string> name = SS::typeName(SS::returnType(a));
                return name ? typeRefs(*name, a) : std::vector<TypeRef>{};
            }
            if (type == "lambda_literal" || type == "init_declaration" || type == "computed_property") return {};
        }
        return {};
    }
    if (kind == "equality_expression") {
        const std::optional<SyntaxNode> lhs = context->child("lhs");
        // Only the left operand supplies a type. If the expression is itself on the left, as in
        // .red == color, the answer is unknown.
        if (!lhs || *lhs == start) return {};
        return type(*lhs, 0);
    }
    return {};
}

}  // namespace tolvan
