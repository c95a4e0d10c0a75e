#include "TolvanSymbols/lang/typescript/TSTyper.h"

#include <algorithm>
#include <any>
#include <memory>
#include <set>
#include <vector>

#include "TolvanSymbols/lang/typescript/JSDocTypes.h"
#include "TolvanSymbols/lang/typescript/JSGlobals.h"
#include "TolvanSymbols/lang/typescript/TSCallbackTypes.h"
#include "TolvanSymbols/lang/typescript/TSContextTypes.h"
#include "TolvanSymbols/lang/typescript/TSExportFacts.h"
#include "TolvanSymbols/lang/typescript/TSExports.h"
#include "TolvanSymbols/lang/typescript/TSFacts.h"
#include "TolvanSymbols/lang/typescript/TSFrameworkFacts.h"
#include "TolvanSymbols/lang/typescript/TSInlineTypes.h"
#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

std::optional<SyntaxNode> firstNamed(const SyntaxNode& node) {
    const std::vector<SyntaxNode> children = node.namedChildren();
    if (children.empty()) return std::nullopt;
    return children.front();
}

// Where the left side of a for-in or for-of loop, or a destructuring pattern,
// binds `name`: as the variable itself or inside the pattern (not in a
// default value, a computed key or a member target).
std::optional<SyntaxNode> patternBinds(const SyntaxNode& left, std::string_view name) {
    std::vector<SyntaxNode> stack{left};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        const std::string& type = n.type();
        if (type == "identifier" || type == "shorthand_property_identifier_pattern") {
            if (n.text() == name) return n;
        } else if (type == "pair_pattern") {
            if (const auto value = n.child("value")) stack.push_back(*value);
        } else if (type == "assignment_pattern" || type == "object_assignment_pattern") {
            if (const auto target = n.child("left")) stack.push_back(*target);
        } else if (type == "array_pattern" || type == "object_pattern" || type == "rest_pattern") {
            n.pushNamedChildren(stack);
        }
    }
    return std::nullopt;
}

// Where a parameter declares `name`: plain, with a type or a default value,
// or inside a destructuring pattern.
std::optional<SyntaxNode> parameterBinds(const SyntaxNode& p, std::string_view name) {
    std::optional<SyntaxNode> bound = p;
    if (const auto pattern = p.child("pattern")) bound = pattern;
    else if (p.type() == "assignment_pattern") bound = p.child("left");
    if (!bound) return std::nullopt;
    if (bound->type() == "identifier") return bound->text() == name ? bound : std::nullopt;
    // A rest parameter (`...args`) binds the name after its dots.
    if (bound->type() == "object_pattern" || bound->type() == "array_pattern" || bound->type() == "rest_pattern")
        return patternBinds(*bound, name);
    return std::nullopt;
}

// The X of a function assigned as `X.prototype.name = function` or given in
// an object literal assigned as `X.prototype = { name: function }`.
std::optional<std::string> prototypeAssignee(const SyntaxNode& function) {
    std::optional<SyntaxNode> up = function.parent();
    if (up && up->type() == "pair") {
        up = up->parent();
        if (!up || up->type() != "object") return std::nullopt;
        const auto assignment = up->parent();
        if (!assignment || assignment->type() != "assignment_expression") return std::nullopt;
        return TSFacts::prototypeOwner(assignment->child("left"));
    }
    if (!up || up->type() != "assignment_expression") return std::nullopt;
    const auto left = up->child("left");
    if (!left || left->type() != "member_expression") return std::nullopt;
    return TSFacts::prototypeOwner(left->child("object"));
}

// Whether `object` is assigned whole to `module.exports`.
bool isExportedObject(const SyntaxNode& object) {
    if (object.type() != "object") return false;
    const auto assignment = object.parent();
    if (!assignment || assignment->type() != "assignment_expression") return false;
    const auto left = assignment->child("left");
    return left && left->text() == "module.exports";
}

// The name and value of a `using x = ...` or `await using x = ...`
// declaration, which binds like `const`. The grammar knows no such
// declaration and reads it as an assignment after the keyword.
std::optional<std::pair<SyntaxNode, SyntaxNode>> usingBinding(const SyntaxNode& statement) {
    if (statement.type() != "expression_statement") return std::nullopt;
    std::optional<SyntaxNode> inner = firstNamed(statement);
    if (inner && inner->type() == "await_expression") inner = firstNamed(*inner);
    if (!inner || inner->type() != "assignment_expression") return std::nullopt;
    const auto left = inner->child("left");
    const auto right = inner->child("right");
    if (!left || !right || left->type() != "identifier") return std::nullopt;
    // Read in place: the statement may be a whole module's assignment.
    const std::string_view head = std::string_view(statement.tree().bytes())
                                      .substr(static_cast<std::size_t>(statement.startByte()),
                                              static_cast<std::size_t>(left->startByte() - statement.startByte()));
    if (head != "using " && head != "await using ") return std::nullopt;
    return std::make_pair(*left, *right);
}

// The calls that step a generator, and the types that declare one as
// Generator<Y, R, N> does (what it yields, then what it returns).
const std::set<std::string, std::less<>> kGeneratorSteps = {"next", "return", "throw"};
const std::set<std::string, std::less<>> kGeneratorTypes = {
    "Generator", "AsyncGenerator", "Iterator", "AsyncIterator", "IterableIterator", "AsyncIterableIterator"};

bool isScopeBlock(const std::string& type) {
    return type == "statement_block" || type == "program" || type == "switch_body" || type.ends_with("_statement");
}

constexpr const char* kModuleBindingsMemoKey = "ts.module.bindings";

bool bindsInScope(const SyntaxNode& statement) {
    return statement.type() == "lexical_declaration" || statement.type() == "variable_declaration" ||
           usingBinding(statement);
}

// The statements of a scope that may declare a name in it, in order. The
// module's own are kept with the tree: a long file has thousands of
// statements, and each question looks its names up there again and again.
std::shared_ptr<const std::vector<SyntaxNode>> scopeBindings(const SyntaxNode& scope) {
    const bool module = scope.type() == "program";
    std::any* kept = nullptr;
    if (module) {
        // The memo belongs to the tree, which one caller uses at a time.
        kept = &const_cast<SyntaxTree&>(scope.tree()).memo()[kModuleBindingsMemoKey];
        if (const auto* found = std::any_cast<std::shared_ptr<const std::vector<SyntaxNode>>>(kept)) return *found;
    }
    auto statements = std::make_shared<std::vector<SyntaxNode>>();
    for (const SyntaxNode& statement : scope.namedChildren())
        if (bindsInScope(statement)) statements->push_back(statement);
    std::shared_ptr<const std::vector<SyntaxNode>> built = std::move(statements);
    if (kept) *kept = built;
    return built;
}

// The type of the elements of an array of object literals another module
// exports, where `array` is its imported name (or an array method's result
// that keeps its elements); empty for anything else.
std::vector<TypeRef> importedElements(const SyntaxNode& array, const TSNames& names, const TSTyper& typer, int depth) {
    static const std::set<std::string, std::less<>> kKeepElements = {"concat", "filter",     "reverse",  "slice",
                                                                     "sort",   "toReversed", "toSorted", "toSpliced"};
    std::optional<SyntaxNode> at = array;
    for (int steps = 0; at && steps < TSTyper::kMaxDepth; ++steps) {
        const std::string& type = at->type();
        if (type == "parenthesized_expression" || type == "non_null_expression") {
            at = firstNamed(*at);
            continue;
        }
        if (type != "call_expression") break;
        const auto function = at->child("function");
        const auto property =
            function && function->type() == "member_expression" ? function->child("property") : std::nullopt;
        if (!property || !kKeepElements.contains(property->text())) return {};
        at = function->child("object");
    }
    if (!at || at->type() != "identifier" || depth > TSTyper::kMaxDepth) return {};
    const std::string text = at->text();
    if (!names.imports.contains(text) || TSTyper::declarations(text, at->startByte(), *at)) return {};
    TypeRef element = typer.resolveTypeName(text);
    element.name = TSExportFacts::elementTypeName(element.name);
    if (DefinitionEngine::declarations(element, typer.world()).empty()) return {};
    return {element};
}

}  // namespace

TypeRef TSTyper::resolveTypeName(std::string_view name) const {
    if (const auto it = names_.defaults.find(name); it != names_.defaults.end()) {
        // A module's default is its own, never one of a module below it.
        TypeRef own = it->second;
        own.within = false;
        const std::vector<DeclaredType> found = DefinitionEngine::declarations(own, world_);
        if (!found.empty() && !found.front().facts.supers.empty()) return found.front().facts.supers.front();
        // A function or object assigned whole without a name: in JavaScript,
        // where a require binding is the module's export, the assignment
        // stands for it.
        if (names_.twin == ".js" && !found.empty() && found.front().facts.line > 0) return own;
        // So does an instance exported by default (`export default new
        // Store()`): it has its class's members.
        if (!found.empty() && found.front().facts.line > 0 && !found.front().facts.interfaces.empty()) return own;
    }
    const TypeRef ref = names_.typeRef(name);
    // An imported name may be a re-export under another name.
    if (names_.imports.contains(name)) return TSExports::typeTarget(ref, world_);
    return ref;
}

std::vector<TypeRef> TSTyper::boundTypes(const SyntaxNode& name, int depth) const {
    if (const auto iterable = TSInlineTypes::forOfIterable(name)) {
        if (std::vector<TypeRef> elements = importedElements(*iterable, names_, *this, depth); !elements.empty())
            return elements;
        return names_.typeNames(TSInlineTypes::elementType(TSInlineTypes::writtenType(*iterable, depth + 1)));
    }
    // A destructured name has the type of the property it takes.
    if (const auto from = TSInlineTypes::destructuredFrom(name)) {
        if (auto written = names_.typeNames(
                TSInlineTypes::propertyType(TSInlineTypes::writtenType(from->first, depth + 1), from->second));
            !written.empty())
            return written;
        return memberTypes(from->second, types(from->first, depth + 1));
    }
    // So has a name a parameter destructures in place (`({ item }: Props)`).
    if (const auto from = TSInlineTypes::destructuredParameter(name)) {
        // Key by key, from the type written in place where it is, else from
        // the recorded members' types.
        std::optional<SyntaxNode> written = from->annotation;
        std::vector<TypeRef> owners = writtenTypes(from->annotation);
        for (const std::string& key : from->keys) {
            written = TSInlineTypes::propertyType(written, key);
            std::vector<TypeRef> next = names_.typeNames(written);
            owners = next.empty() ? memberTypes(key, owners) : std::move(next);
        }
        return owners;
    }
    if (const auto element = TSInlineTypes::arrayCallbackElement(name, depth)) return names_.typeNames(element);
    if (const auto receiver = TSInlineTypes::arrayCallbackReceiver(name))
        if (std::vector<TypeRef> elements = importedElements(*receiver, names_, *this, depth); !elements.empty())
            return elements;
    // In JavaScript the array's doc comment says what it holds.
    if (names_.twin == ".js")
        if (const auto element = JSDocTypes::arrayCallbackElementText(name)) {
            std::vector<TypeRef> out;
            for (const JSDocTypes::Named& n : JSDocTypes::namedTypes(*element))
                out.push_back(n.specifier ? names_.reference(n.name, *n.specifier) : resolveTypeName(n.name));
            if (!out.empty()) return out;
        }
    const auto site = TSCallbackTypes::siteOf(name);
    if (!site) return TSContextTypes::parameterTypes(name, names_, *this, depth);
    // The callee's declaration records what it passes to the callback.
    std::vector<TypeRef> owners;
    std::string callee;
    if (site->call.type() == "new_expression") {
        const auto constructor = site->call.child("constructor");
        if (!constructor || constructor->type() != "identifier") return {};
        owners = {resolveTypeName(constructor->text())};
        callee = "constructor";
    } else {
        const auto function = site->call.child("function");
        if (!function) return {};
        if (function->type() == "identifier") {
            const std::string text = function->text();
            if (declarations(text, function->startByte(), *function)) return {};
            TypeRef owner;
            if (const auto it = names_.imports.find(text); it != names_.imports.end())
                owner = TSExports::functionTarget(it->second, world_);
            else if (names_.values.contains(text)) owner = names_.localRef(text);
            else return {};
            callee = owner.name;
            owner.name = "(module)";
            owners = {owner};
        } else if (function->type() == "member_expression") {
            const auto object = function->child("object");
            const auto property = function->child("property");
            if (!object || !property) return {};
            owners = types(*object, depth + 1);
            callee = property->text();
        }
    }
    if (std::vector<TypeRef> found = callbackTypes(callee, *site, owners); !found.empty()) return found;
    // A property whose type has call signatures (`get!: HandlerInterface`)
    // is called through them.
    if (site->call.type() == "call_expression")
        if (std::vector<TypeRef> found =
                callbackTypes(std::string(TSCallbackTypes::kCallSignature), *site, memberTypes(callee, owners));
            !found.empty())
            return found;
    // What the facts do not record, the callee's declarations say.
    return TSContextTypes::parameterTypes(name, names_, *this, depth);
}

std::vector<TypeRef> TSTyper::callbackTypes(const std::string& callee, const TSCallbackTypes::Site& site,
                                            const std::vector<TypeRef>& owners) const {
    if (owners.empty()) return {};
    if (std::vector<TypeRef> found =
            memberTypes(TSCallbackTypes::memberName(callee, site.argument, site.parameter), owners);
        !found.empty())
        return found;
    // A rest parameter at or before the argument takes it.
    const std::string rest = TSCallbackTypes::restName(callee);
    for (std::size_t first = site.argument + 1; first-- > 0;)
        if (std::vector<TypeRef> found = memberTypes(TSCallbackTypes::memberName(rest, first, site.parameter), owners);
            !found.empty())
            return found;
    return {};
}

std::vector<TypeRef> TSTyper::writtenTypes(const SyntaxNode& annotation) const {
    std::vector<TypeRef> out = names_.typeNames(annotation);
    // A type imported from a barrel may be re-exported there under another
    // name (`export { Project as ProjectModel } from './project'`).
    for (TypeRef& ref : out)
        if (ref.module && *ref.module != names_.module) ref = TSExports::typeTarget(ref, world_);
    return out;
}

std::vector<TypeRef> TSTyper::generatorResult(const SyntaxNode& step, int depth) const {
    std::optional<SyntaxNode> call = step;
    while (call && (call->type() == "parenthesized_expression" || call->type() == "await_expression"))
        call = firstNamed(*call);
    if (!call || call->type() != "call_expression") return {};
    const auto function = call->child("function");
    if (!function || function->type() != "member_expression") return {};
    const auto method = function->child("property");
    const auto generator = function->child("object");
    if (!method || !generator || !kGeneratorSteps.contains(method->text())) return {};
    std::optional<SyntaxNode> written = TSInlineTypes::writtenType(*generator, depth + 1);
    if (written && written->type() == "type_annotation") written = firstNamed(*written);
    if (!written || written->type() != "generic_type") return {};
    const auto name = written->child("name");
    const auto arguments = written->child("type_arguments");
    if (!name || !arguments || !kGeneratorTypes.contains(name->text())) return {};
    // The value is what the generator yields, or what it returns once done.
    std::vector<TypeRef> out;
    const std::vector<SyntaxNode> given = arguments->namedChildren();
    for (std::size_t i = 0; i < given.size() && i < 2; ++i)
        for (const TypeRef& t : names_.typeNames(given[i]))
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

std::vector<TypeRef> TSTyper::memberTypes(std::string_view name, const std::vector<TypeRef>& owners, int depth,
                                          const std::optional<TypeRef>& self) const {
    std::vector<TypeRef> out;
    for (const auto& [declared, member] : DefinitionEngine::members(name, owners, world_, {}, false, false))
        for (const TypeRef& written : member.type) {
            // A base's method that returns its own class (`check(): this`),
            // called from a subclass's method, gives the subclass.
            if (self && written.name == declared.facts.name && written.module == declared.facts.module) {
                if (std::find(out.begin(), out.end(), *self) == out.end()) out.push_back(*self);
                continue;
            }
            // What another method of the member's own class returns, read
            // from that class: the method may come from one of its bases.
            if (written.name.starts_with(TSFacts::kThisResultPrefix) && !written.module) {
                if (depth >= kMaxDepth) continue;
                const TypeRef own{
                    .name = declared.facts.name, .module = declared.facts.module, .exact = true, .file = declared.path};
                // Each method of the chain is called on what the one before gave.
                std::vector<TypeRef> current{own};
                const std::string_view chain = std::string_view(written.name).substr(TSFacts::kThisResultPrefix.size());
                for (std::size_t at = 0; at <= chain.size() && !current.empty();) {
                    const std::size_t dot = std::min(chain.find('.', at), chain.size());
                    current = memberTypes(chain.substr(at, dot - at), current, depth + 1, self ? *self : own);
                    at = dot + 1;
                }
                for (TypeRef& t : current)
                    if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(std::move(t));
                continue;
            }
            // The member's file may name its type through a barrel that
            // re-exports it under another name.
            const TypeRef t = written.module ? TSExports::typeTarget(written, world_) : written;
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
        }
    return out;
}

std::vector<TypeRef> TSTyper::types(const SyntaxNode& expression, int depth) const {
    if (depth > kMaxDepth) return {};
    const std::string& type = expression.type();
    if (type == "this") {
        if (const auto enclosing = enclosingType(expression, names_)) {
            // An ordinary function's `this` is no instance the facts know.
            if (!isTSTypeDeclarationNode(enclosing->first.type()) &&
                DefinitionEngine::declarations(enclosing->second, world_).empty())
                return {};
            return {enclosing->second};
        }
        if (thisComponent(expression)) return {names_.localRef("(component)")};
        return {};
    }
    if (type == "identifier") {
        const std::string text = expression.text();
        const auto declared = declarations(text, expression.startByte(), expression);
        if (!declared) {
            if (names_.isTypeName(text)) return {resolveTypeName(text)};
            // An exported constant holding an object literal has the
            // literal's keys as the members of a type of its name, as
            // importers see it.
            if (names_.values.contains(text) && TSInlineTypes::exportedObject(text, expression))
                if (const TypeRef ref = names_.localRef(text); !DefinitionEngine::declarations(ref, world_).empty())
                    return {ref};
            if (auto global = JSGlobals::globalRef(text, world_)) return {std::move(*global)};
            return {};
        }
        std::vector<TypeRef> out;
        for (const Declared& d : *declared) {
            // A JavaScript parameter or variable has the type its doc comment gives.
            if (!d.type && d.name && names_.twin == ".js")
                if (const auto documented = JSDocTypes::declaredTypeText(*d.name)) {
                    const std::vector<JSDocTypes::Named> named = JSDocTypes::namedTypes(*documented);
                    for (const JSDocTypes::Named& n : named)
                        out.push_back(n.specifier ? names_.reference(n.name, *n.specifier) : resolveTypeName(n.name));
                    if (!named.empty()) continue;
                }
            // A module-level constant holding an object literal has the
            // literal's keys as the members of a type of its name.
            if (!d.type && d.value && d.value->type() == "object")
                if (const auto declarator = d.value->parent())
                    if (const auto statement = declarator->parent(); statement && TSFacts::isTopLevel(*statement)) {
                        out.push_back(names_.localRef(text));
                        continue;
                    }
            // So does one the module gives members one by one (`var app =
            // exports = {}` or `Object.create(...)`, then `app.x = ...`).
            if (!d.type && d.value &&
                (d.value->type() == "assignment_expression" || d.value->type() == "call_expression"))
                if (const auto declarator = d.value->parent())
                    if (const auto statement = declarator->parent(); statement && TSFacts::isTopLevel(*statement))
                        if (const TypeRef ref = names_.localRef(text);
                            !DefinitionEngine::declarations(ref, world_).empty()) {
                            out.push_back(ref);
                            continue;
                        }
            std::vector<TypeRef> found = d.type    ? writtenTypes(*d.type)
                                         : d.value ? types(*d.value, depth + 1)
                                         : d.name  ? boundTypes(*d.name, depth)
                                                   : std::vector<TypeRef>{};
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }
    if (type == "member_expression") {
        const auto object = expression.child("object");
        const auto property = expression.child("property");
        if (!object || !property) return {};
        // `X.prototype` has the members of X's instances.
        if (property->text() == "prototype") return types(*object, depth + 1);
        if (object->type() == "identifier")
            if (const auto it = names_.namespaces.find(object->text()); it != names_.namespaces.end()) {
                TypeRef ref = it->second;
                ref.name = property->text();
                return {ref};
            }
        if (property->text() == "value")
            if (std::vector<TypeRef> result = generatorResult(*object, depth); !result.empty()) return result;
        const std::vector<TypeRef> receivers = types(*object, depth + 1);
        if (receivers.empty()) return names_.typeNames(TSInlineTypes::writtenType(expression, depth + 1));
        return memberTypes(property->text(), receivers);
    }
    if (type == "call_expression") {
        const auto function = expression.child("function");
        if (!function) return {};
        if (function->type() == "identifier") {
            const std::string text = function->text();
            if (declarations(text, function->startByte(), *function)) return {};
            TypeRef ref = resolveTypeName(text);
            // A function the facts record as a type (a store factory) returns
            // values of that type.
            for (const DeclaredType& d : DefinitionEngine::declarations(ref, world_))
                if (d.facts.kind == SymbolKind::Function) return {ref};
            // A binding of what a module exports whole (`const lib =
            // require('./lib')`, typed by a declaration file's `export =
            // lib`) calls the function of that name.
            if (ref.name != text && ref.module && names_.defaults.contains(text)) {
                TypeRef module = ref;
                module.name = "(module)";
                std::vector<TypeRef> out;
                for (const auto& [declared, member] :
                     DefinitionEngine::members(ref.name, {module}, world_, {SymbolKind::Function}, false, false))
                    for (const TypeRef& t : member.type)
                        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
                if (!out.empty()) return out;
            }
            // A module-level function returns its declared return type.
            std::optional<TypeRef> owner;
            // An imported function may be re-exported under another name.
            if (const auto it = names_.imports.find(text); it != names_.imports.end())
                owner = TSExports::functionTarget(it->second, world_);
            else if (names_.values.contains(text)) owner = names_.localRef(text);
            if (!owner) return {};
            TypeRef module = *owner;
            module.name = "(module)";
            std::vector<TypeRef> out;
            for (const auto& [declared, member] :
                 DefinitionEngine::members(owner->name, {module}, world_, {SymbolKind::Function}, false, false))
                for (const TypeRef& t : member.type)
                    if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
            // A constant holding a function value returns what that function
            // declares, else is called through its type.
            if (out.empty())
                for (const auto& [declared, member] :
                     DefinitionEngine::members(TSFacts::constantResultName(owner->name), {module}, world_,
                                               {SymbolKind::Function}, false, false))
                    for (const TypeRef& t : member.type)
                        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
            if (out.empty() &&
                !DefinitionEngine::members(owner->name, {module}, world_, {SymbolKind::Constant}, false, false).empty())
                return TSContextTypes::callResult(expression, names_, *this, depth);
            return out;
        }
        if (function->type() == "member_expression") {
            // `NAV.find(...)` of an imported array of literals is one of them.
            static const std::set<std::string, std::less<>> kGiveElement = {"at", "find", "findLast", "pop", "shift"};
            if (const auto property = function->child("property"); property && kGiveElement.contains(property->text()))
                if (const auto object = function->child("object"))
                    if (std::vector<TypeRef> elements = importedElements(*object, names_, *this, depth);
                        !elements.empty())
                        return elements;
            return types(*function, depth + 1);
        }
        return {};
    }
    if (type == "subscript_expression")
        if (const auto object = expression.child("object")) return importedElements(*object, names_, *this, depth);
    if (type == "new_expression") {
        const auto constructor = expression.child("constructor");
        if (!constructor) return {};
        if (constructor->type() == "identifier") return {resolveTypeName(constructor->text())};
        return names_.typeNames(constructor);
    }
    if (type == "as_expression") {
        const std::vector<SyntaxNode> children = expression.namedChildren();
        if (children.empty()) return {};
        return names_.typeNames(children.back());
    }
    if (type == "binary_expression") {
        // `a ?? b` and `a || b` are one of their sides: the left where it is typed.
        const auto operation = expression.child("operator");
        if (!operation || (operation->text() != "??" && operation->text() != "||")) return {};
        for (const char* side : {"left", "right"})
            if (const auto operand = expression.child(side))
                if (std::vector<TypeRef> found = types(*operand, depth + 1); !found.empty()) return found;
        return {};
    }
    if (type == "satisfies_expression" || type == "parenthesized_expression" || type == "non_null_expression" ||
        type == "await_expression") {
        const auto inner = firstNamed(expression);
        if (!inner) return {};
        return types(*inner, depth + 1);
    }
    if (type == "type_assertion") {
        const auto arguments = firstNamed(expression);
        if (!arguments) return {};
        const auto asserted = firstNamed(*arguments);
        if (!asserted) return {};
        return names_.typeNames(asserted);
    }
    return {};
}

std::optional<std::vector<TSTyper::Declared>> TSTyper::declarations(std::string_view name, std::int64_t before,
                                                                    const SyntaxNode& from) {
    // A declaration after the use is skipped only in the use's own function:
    // a closure runs once the function around it has declared what it calls.
    bool closure = false;
    for (std::optional<SyntaxNode> node = from; node; node = node->parent()) {
        const std::string& type = node->type();
        if (isTSFunctionNode(type)) {
            if (const auto parameters = node->child("parameters")) {
                for (const SyntaxNode& p : parameters->namedChildren()) {
                    if (const auto pattern = p.child("pattern"); pattern && pattern->text() == name)
                        return std::vector<Declared>{{p.child("type"), std::nullopt, pattern}};
                    if (const auto bound = parameterBinds(p, name)) return std::vector<Declared>{{{}, {}, bound}};
                }
            }
            if (const auto parameter = node->child("parameter"); parameter && parameter->text() == name)
                return std::vector<Declared>{{{}, {}, parameter}};
            closure = true;
        }
        if (isScopeBlock(type)) {
            std::optional<Declared> found;
            // Statements that declare nothing are passed over as they would be below.
            const std::shared_ptr<const std::vector<SyntaxNode>> statements = scopeBindings(*node);
            for (const SyntaxNode& statement : *statements) {
                if (statement.startByte() >= before && (!closure || found)) continue;
                if (const auto bound = usingBinding(statement); bound && bound->first.text() == name) {
                    found = Declared{{}, bound->second, bound->first};
                    continue;
                }
                if (statement.type() != "lexical_declaration" && statement.type() != "variable_declaration") continue;
                for (const SyntaxNode& d : statement.namedChildren()) {
                    if (d.type() != "variable_declarator") continue;
                    const auto declaredName = d.child("name");
                    if (!declaredName) continue;
                    const auto value = d.child("value");
                    if (isRequireCall(value)) continue;  // such bindings belong to the file's names
                    if (declaredName->text() == name) {
                        found = Declared{d.child("type"), value, declaredName};
                    } else if (declaredName->type() != "identifier") {
                        // A destructured name: where it is bound, its type unknown.
                        if (const auto bound = patternBinds(*declaredName, name)) found = Declared{{}, {}, bound};
                    }
                }
            }
            if (found) return std::vector<Declared>{*found};
            if (type == "for_in_statement")
                if (const auto left = node->child("left"))
                    if (const auto bound = patternBinds(*left, name)) return std::vector<Declared>{{{}, {}, bound}};
        }
        if (type == "catch_clause")
            if (const auto parameter = node->child("parameter"); parameter && parameter->text() == name)
                return std::vector<Declared>{{{}, {}, parameter}};
    }
    return std::nullopt;
}

std::optional<std::pair<SyntaxNode, TypeRef>> TSTyper::enclosingType(const SyntaxNode& node, const TSNames& names) {
    for (std::optional<SyntaxNode> up = node.parent(); up; up = up->parent()) {
        const std::string& type = up->type();
        // These have a `this` of their own; arrow functions and methods do not.
        // A module-level function's own is an instance of it (a constructor
        // written before classes), as is a function assigned on its prototype.
        if (type == "function_declaration") {
            const auto name = up->child("name");
            if (!name || !TSFacts::isTopLevel(*up)) return std::nullopt;
            return std::make_pair(*up, names.localRef(name->text()));
        }
        if (type == "function_expression" || type == "generator_function") {
            if (const auto owner = prototypeAssignee(*up)) return std::make_pair(*up, names.localRef(*owner));
            if (const auto pair = up->parent(); pair && pair->type() == "pair")
                if (const auto object = pair->parent(); object && isExportedObject(*object))
                    return std::make_pair(*up, names.localRef(TSExportFacts::exportsTypeName(names.module)));
            // A function assigned as `x.name = function` is called on x.
            if (const auto assignment = up->parent(); assignment && assignment->type() == "assignment_expression")
                if (const auto left = assignment->child("left"); left && left->type() == "member_expression")
                    if (const auto object = left->child("object"); object && object->type() == "identifier")
                        return std::make_pair(*up, names.localRef(object->text()));
            return std::nullopt;
        }
        if (type == "object") {
            if (const auto assignment = up->parent(); assignment && assignment->type() == "assignment_expression")
                if (const auto owner = TSFacts::prototypeOwner(assignment->child("left")))
                    return std::make_pair(*up, names.localRef(*owner));
            // The object a module exports whole is its methods' `this`;
            // its keys are the members of the module's exports.
            if (isExportedObject(*up))
                return std::make_pair(*up, names.localRef(TSExportFacts::exportsTypeName(names.module)));
        }
        if (isTSTypeDeclarationNode(type)) {
            const auto name = up->child("name");
            if (!name) return std::nullopt;
            return std::make_pair(*up, names.localRef(name->text()));
        }
    }
    return std::nullopt;
}

std::optional<SyntaxNode> TSTyper::thisComponent(const SyntaxNode& node) {
    for (std::optional<SyntaxNode> up = node.parent(); up; up = up->parent()) {
        const std::string& type = up->type();
        if (type == "arrow_function") continue;
        if (type == "method_definition" || type == "function_expression") {
            std::optional<SyntaxNode> candidate = up->parent();
            if (candidate && candidate->type() == "pair") candidate = candidate->parent();
            // An option's function may sit at most two objects below the options.
            for (int tries = 0; tries < 3; ++tries) {
                if (!candidate || candidate->type() != "object") return std::nullopt;
                if (TSFrameworkFacts::isComponentOptions(*candidate)) return candidate;
                const auto parent = candidate->parent();
                if (!parent || parent->type() != "pair") return std::nullopt;
                candidate = parent->parent();
            }
            return std::nullopt;
        }
        if (type == "function_declaration" || type == "generator_function" ||
            type == "generator_function_declaration" || type == "class_body" || type == "program")
            return std::nullopt;
    }
    return std::nullopt;
}

bool TSTyper::isRequireCall(const std::optional<SyntaxNode>& node) {
    if (!node || node->type() != "call_expression") return false;
    const auto function = node->child("function");
    const auto arguments = node->child("arguments");
    if (!function || function->text() != "require" || !arguments) return false;
    const auto first = firstNamed(*arguments);
    return first && first->type() == "string";
}

}  // namespace tolvan
