#include "TolvanSymbols/lang/typescript/TSFacts.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "TolvanSymbols/lang/typescript/JSDocTypes.h"
#include "TolvanSymbols/lang/typescript/JSGlobals.h"
#include "TolvanSymbols/lang/typescript/TSCallbackTypes.h"
#include "TolvanSymbols/lang/typescript/TSDeclarationMaps.h"
#include "TolvanSymbols/lang/typescript/TSExportFacts.h"
#include "TolvanSymbols/lang/typescript/TSFrameworkFacts.h"
#include "TolvanSymbols/lang/typescript/TSMergedTypes.h"
#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/lang/typescript/TSNarrowing.h"
#include "TolvanSymbols/lang/typescript/TSOverloads.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::TSFacts {
namespace {

// The type of the object literal a function returns is named after the function.
constexpr std::string_view kReturnedPrefix = "(returned) ";

bool hasStaticToken(const SyntaxNode& node) {
    for (const SyntaxNode& c : node.children())
        if (!c.isNamed() && c.text() == "static") return true;
    return false;
}

MemberFacts tsMember(std::string name, SymbolKind kind, const SyntaxNode& at, bool isStatic,
                     std::vector<TypeRef> type = {}) {
    return MemberFacts{std::move(name), kind, at.line(), isStatic, std::move(type)};
}

MemberFacts* propertyNamed(std::vector<MemberFacts>& members, const std::string& name) {
    for (MemberFacts& m : members)
        if (m.name == name && m.kind == SymbolKind::Property) return &m;
    return nullptr;
}

// Parameters with an accessibility modifier or readonly declare properties.
void addParameterProperties(const SyntaxNode& method, const TSNames& names, std::vector<MemberFacts>& members) {
    const auto parameters = method.child("parameters");
    if (!parameters) return;
    for (const SyntaxNode& p : parameters->namedChildren()) {
        if (p.type() != "required_parameter" && p.type() != "optional_parameter") continue;
        bool declares = false;
        for (const SyntaxNode& c : p.children())
            if ((c.isNamed() && c.type() == "accessibility_modifier") || (!c.isNamed() && c.text() == "readonly"))
                declares = true;
        const auto pattern = p.child("pattern");
        if (!declares || !pattern || pattern->type() != "identifier") continue;
        members.push_back(
            tsMember(pattern->text(), SymbolKind::Property, *pattern, false, names.typeNames(p.child("type"))));
    }
}

// The field and the assigned value of an assignment to `this.x`; none for any
// other node.
struct ThisFieldAssignment {
    SyntaxNode field;
    std::optional<SyntaxNode> value;
};
std::optional<ThisFieldAssignment> thisFieldAssignment(const SyntaxNode& n) {
    if (n.type() != "assignment_expression") return std::nullopt;
    const auto left = n.child("left");
    if (!left || left->type() != "member_expression") return std::nullopt;
    const auto object = left->child("object");
    const auto property = left->child("property");
    if (!object || object->type() != "this" || !property) return std::nullopt;
    return ThisFieldAssignment{*property, n.child("right")};
}

// Assignments to this.x anywhere in a method body (but not in nested
// functions, which have their own `this`) declare x, the first one seen
// (JavaScript has no other declaration of a field); `new C()` gives it type C.
// `declares`: an assignment to a field no member names yet declares it. A
// TypeScript class declares every field it assigns (or its base does), so
// there an assignment only gives a declared field its type.
void addFieldAssignments(const SyntaxNode& body, const TSNames& names, std::vector<MemberFacts>& members,
                         bool declares = true) {
    std::vector<SyntaxNode> stack{body};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        if (const auto assigned = thisFieldAssignment(n)) {
            const auto& right = assigned->value;
            const SyntaxNode& property = assigned->field;
            const auto constructor =
                right && right->type() == "new_expression" ? right->child("constructor") : std::nullopt;
            const std::vector<TypeRef> type = constructor ? names.typeNames(constructor) : std::vector<TypeRef>{};
            if (MemberFacts* existing = propertyNamed(members, property.text())) {
                if (existing->type.empty()) existing->type = type;
            } else if (declares) {
                members.push_back(tsMember(property.text(), SymbolKind::Property, property, false, type));
            }
            if (constructor) continue;
        }
        if (isTSFunctionNode(n.type()) && !(n == body)) continue;
        // Last child first onto the stack, so assignments are met in the
        // order they are written and the first one declares the field.
        n.pushNamedChildrenFirstOnTop(stack);
    }
}

// The methods a chain of calls on `this` makes, in order and joined by dots
// (`this.transform(f).test(t)` makes "transform.test"); none for any other
// expression.
std::optional<std::string> thisChain(const SyntaxNode& expression) {
    std::vector<std::string> methods;
    std::optional<SyntaxNode> at = expression;
    while (at && at->type() == "call_expression") {
        const auto callee = at->child("function");
        const auto method = callee && callee->type() == "member_expression" ? callee->child("property") : std::nullopt;
        if (!method || method->type() != "property_identifier") return std::nullopt;
        methods.push_back(method->text());
        at = callee->child("object");
    }
    if (!at || at->type() != "this" || methods.empty()) return std::nullopt;
    std::string joined;
    for (auto it = methods.rbegin(); it != methods.rend(); ++it) joined += (joined.empty() ? "" : ".") + *it;
    return joined;
}

// The value a `const` or `let` directly in `body` binds `name` to, where it
// is declared there once and without a type of its own.
std::optional<SyntaxNode> localValue(const SyntaxNode& body, const std::string& name) {
    std::optional<SyntaxNode> found;
    for (const SyntaxNode& statement : body.namedChildren()) {
        if (statement.type() != "lexical_declaration") continue;
        for (const SyntaxNode& d : statement.namedChildren()) {
            const auto bound = d.type() == "variable_declarator" ? d.child("name") : std::nullopt;
            if (!bound || bound->text() != name) continue;
            if (found || d.child("type")) return std::nullopt;
            found = d.child("value");
            if (!found) return std::nullopt;
        }
    }
    return found;
}

// What a function without a declared return type gives back, where its own
// return statements say it plainly: `return this` (an instance of `owner`)
// or `return new C(...)`, or in a class what one of its own methods returns
// (`return this.check(...)`), which only a question can read: the method
// may be a base's in another file.
std::vector<TypeRef> inferredReturn(const SyntaxNode& function, std::string_view owner, const TSNames& names) {
    const auto body = function.child("body");
    if (!body || body->type() != "statement_block") return {};
    // The returns are read from the last one up.
    const std::vector<SyntaxNode> values = tsOwnReturnValues(*body);
    for (auto value = values.rbegin(); value != values.rend(); ++value) {
        if (value->type() == "this" && !owner.empty()) return {names.localRef(owner)};
        if (value->type() == "new_expression")
            if (const auto constructor = value->child("constructor")) return names.typeNames(constructor);
        if (owner.empty()) continue;
        std::optional<SyntaxNode> chained = *value;
        // `let next = this.clone(); ...; return next`: what the local holds.
        if (value->type() == "identifier") chained = localValue(*body, value->text());
        if (chained)
            if (auto methods = thisChain(*chained)) return {TypeRef{.name = std::string(kThisResultPrefix) + *methods}};
    }
    return {};
}

std::vector<TypeRef> returnTypes(const SyntaxNode& function, std::string_view owner, const TSNames& names) {
    const auto written = function.child("return_type");
    std::vector<TypeRef> declared = names.typeNames(written);
    // A method declared to return `this` returns its own class, so calls
    // chain on it (`string().email().required()`).
    if (declared.empty() && written && !owner.empty())
        if (const auto inner = written->firstChild("this_type")) return {names.localRef(owner)};
    if (!declared.empty() || written) return declared;
    // JavaScript says what a function returns in its doc comment.
    if (names.twin == ".js")
        if (std::vector<TypeRef> documented = JSDocTypes::returnTypes(function, names); !documented.empty())
            return documented;
    return inferredReturn(function, owner, names);
}

}  // namespace

// The object literal a function without a declared return type returns,
// as a type of its own whose members are the literal's keys (the first
// return that has a key declares it): a caller in another file reads a
// member of what it got (`const ref = setup(); ref.store`) at that key. A
// return of a local bound to a literal (`const refObj = {...}; return
// refObj`) returns that literal; a written return type, or one a doc
// comment writes, is what it returns instead.
// A shorthand key whose local is bound to an object literal (`const
// actions = { ... }; return { actions }`) has that literal's keys as a type
// of its own, added to `nested`.
std::optional<TypeFacts> returnedLiteral(const SyntaxNode& function, const std::string& name, const TSNames& names,
                                         std::vector<TypeFacts>& nested) {
    if (function.child("return_type")) return std::nullopt;
    // A result its doc comment types is what callers get, literal or not.
    if (names.twin == ".js" && JSDocTypes::returnTypeText(function)) return std::nullopt;
    const auto body = function.child("body");
    if (!body || body->type() != "statement_block") return std::nullopt;
    const auto localLiteral = [&body](const std::string& text) -> std::optional<SyntaxNode> {
        for (const SyntaxNode& statement : body->namedChildren()) {
            if (statement.type() != "lexical_declaration" && statement.type() != "variable_declaration") continue;
            for (const SyntaxNode& d : statement.namedChildren()) {
                const auto bound = d.type() == "variable_declarator" ? d.child("name") : std::nullopt;
                if (!bound || bound->text() != text) continue;
                const auto value = d.child("value");
                if (value && value->type() == "object" && !d.child("type")) return value;
                return std::nullopt;
            }
        }
        return std::nullopt;
    };
    TypeFacts facts{std::string(kReturnedPrefix) + name, names.module, SymbolKind::Type, 0, {}, {}, {}};
    std::set<std::string> seen;
    for (const SyntaxNode& value : tsOwnReturnValues(*body)) {
        std::optional<SyntaxNode> object = value;
        if (value.type() == "identifier") object = localLiteral(value.text());
        if (!object || object->type() != "object") continue;
        if (facts.line == 0) facts.line = object->line();
        for (const SyntaxNode& c : object->namedChildren()) {
            std::optional<SyntaxNode> key;
            SymbolKind kind = SymbolKind::Property;
            if (c.type() == "shorthand_property_identifier") key = c;
            else if (c.type() == "pair") key = c.child("key");
            else if (c.type() == "method_definition") {
                key = c.child("name");
                kind = SymbolKind::Method;
            }
            if (!key || key->type() == "computed_property_name") continue;
            std::string text = tsQuoteTrimmed(key->text());
            if (!seen.insert(text).second) continue;
            std::vector<TypeRef> type;
            if (c.type() == "shorthand_property_identifier")
                if (const auto inner = localLiteral(text)) {
                    TypeFacts held{facts.name + "." + text, names.module, SymbolKind::Type, inner->line(), {}, {}, {}};
                    std::set<std::string> keys;
                    for (const SyntaxNode& k : inner->namedChildren()) {
                        std::optional<SyntaxNode> innerKey;
                        if (k.type() == "shorthand_property_identifier") innerKey = k;
                        else if (k.type() == "pair") innerKey = k.child("key");
                        else if (k.type() == "method_definition") innerKey = k.child("name");
                        if (!innerKey || innerKey->type() == "computed_property_name") continue;
                        std::string innerText = tsQuoteTrimmed(innerKey->text());
                        if (keys.insert(innerText).second)
                            held.members.push_back(
                                tsMember(std::move(innerText),
                                         k.type() == "method_definition" ? SymbolKind::Method : SymbolKind::Property,
                                         *innerKey, false));
                    }
                    if (!held.members.empty()) {
                        type.push_back(names.localRef(held.name));
                        nested.push_back(std::move(held));
                    }
                }
            facts.members.push_back(tsMember(std::move(text), kind, *key, false, std::move(type)));
        }
    }
    if (facts.members.empty()) return std::nullopt;
    return facts;
}

namespace {

// What the overload signatures written just before a function's body
// return, in order: callers see only those, never the body's own signature.
// Empty where the function has none.
std::vector<TypeRef> overloadReturnTypes(const SyntaxNode& function, std::string_view name, const TSNames& names) {
    std::vector<TypeRef> out;
    std::optional<SyntaxNode> statement = function;
    if (const auto parent = function.parent(); parent && parent->type() == "export_statement") statement = parent;
    std::vector<SyntaxNode> signatures;
    for (auto before = statement->previousNamedSibling(); before; before = before->previousNamedSibling()) {
        if (before->type() == "comment") continue;
        std::optional<SyntaxNode> signature = before;
        if (before->type() == "export_statement") signature = before->child("declaration");
        if (!signature || signature->type() != "function_signature") break;
        const auto named = signature->child("name");
        if (!named || named->text() != name) break;
        signatures.push_back(*signature);
    }
    for (auto it = signatures.rbegin(); it != signatures.rend(); ++it)
        for (const TypeRef& t : names.typeNames(it->child("return_type")))
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

// The object type a property's annotation writes in place, through
// parentheses, unions with `null` or `undefined` and the language's own
// mapping types; none where it names its type.
std::optional<SyntaxNode> writtenObjectType(const std::optional<SyntaxNode>& annotation) {
    std::vector<SyntaxNode> stack;
    if (annotation) stack.push_back(*annotation);
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        if (n.type() == "object_type") return n;
        if (n.type() == "type_annotation" || n.type() == "parenthesized_type" || n.type() == "union_type")
            n.pushNamedChildrenFirstOnTop(stack);
        else if (const auto mapped = tsMappedArgument(n)) stack.push_back(*mapped);
    }
    return std::nullopt;
}

void addMember(const SyntaxNode& x, const std::string& declarationType, const TSNames& names,
               std::vector<MemberFacts>& members, std::string_view owner = {}, std::vector<TypeFacts>* held = nullptr,
               int depth = 0) {
    const std::string_view type = x.type();
    const bool isStatic = hasStaticToken(x);
    if (type == "method_definition" || type == "method_signature" || type == "abstract_method_signature") {
        const auto name = x.child("name");
        if (!name) return;
        members.push_back(tsMember(name->text(), SymbolKind::Method, *name, isStatic, returnTypes(x, owner, names)));
        TSCallbackTypes::addFacts(x, name->text(), SymbolKind::Method, names, members);
        if (name->text() == "constructor") addParameterProperties(x, names, members);
        if (const auto body = x.child("body")) addFieldAssignments(*body, names, members, names.twin == ".js");
    } else if (type == "public_field_definition" || type == "field_definition" || type == "property_signature") {
        auto name = x.child("name");
        if (!name) name = x.child("property");
        if (!name) return;
        // A key computed from a value (`[coreModuleName]: { ... }`) is read
        // through an index of the type (`Modules[K]`), which has the members
        // of every property's type: the object written for it lends its own.
        if (name->type() == "computed_property_name" && type == "property_signature") {
            std::optional<SyntaxNode> written = x.child("type");
            if (written && written->type() == "type_annotation") written = written->firstChild("object_type");
            if (written)
                for (const SyntaxNode& inner : written->namedChildren())
                    addMember(inner, declarationType, names, members, owner);
            return;
        }
        std::vector<TypeRef> t = names.typeNames(x.child("type"));
        if (t.empty())
            if (const auto value = x.child("value"); value && value->type() == "new_expression")
                if (const auto constructor = value->child("constructor")) t = names.typeNames(constructor);
        // A property whose object type is written in place (`owner: { name:
        // string }`) has it as a type of its own, read on through it in
        // other files (`entry.owner.name`), a few objects deep.
        if (t.empty() && held && depth < 3 && type == "property_signature" && !owner.empty())
            if (const auto object = writtenObjectType(x.child("type"))) {
                TypeFacts inner{std::string(owner) + "." + tsQuoteTrimmed(name->text()),
                                names.module,
                                SymbolKind::Type,
                                object->line(),
                                {},
                                {},
                                {}};
                for (const SyntaxNode& c : object->namedChildren())
                    addMember(c, declarationType, names, inner.members, inner.name, held, depth + 1);
                if (!inner.members.empty()) {
                    t.push_back(names.localRef(inner.name));
                    held->push_back(std::move(inner));
                }
            }
        if (MemberFacts* existing = propertyNamed(members, name->text())) {
            existing->line = name->line();
            if (!t.empty()) existing->type = std::move(t);
            return;
        }
        members.push_back(tsMember(name->text(), SymbolKind::Property, *name, isStatic, std::move(t)));
        if (const auto literal = TSNarrowing::literalOf(x.child("type")))
            members.push_back(
                tsMember(TSNarrowing::memberName(name->text(), *literal), SymbolKind::Property, *name, false));
    } else if (type == "call_signature") {
        TSCallbackTypes::addFacts(x, std::string(TSCallbackTypes::kCallSignature), SymbolKind::Method, names, members);
    } else if (type == "enum_assignment") {
        if (const auto name = x.child("name"))
            members.push_back(tsMember(name->text(), SymbolKind::Constant, *name, true));
    } else if (type == "property_identifier" && declarationType == "enum_declaration") {
        members.push_back(tsMember(x.text(), SymbolKind::Constant, x, true));
    }
}

// A component whose props are written out in place (`function Tip({ text }:
// { text: string })`) has them as a type of their own, which the props
// member names: an attribute of the component's elements is declared there.
void addInlineProps(const SyntaxNode& function, const std::string& name, const TSNames& names,
                    std::vector<TypeFacts>& types, std::vector<MemberFacts>& module) {
    if (name.empty() || name.front() < 'A' || name.front() > 'Z') return;
    const auto parameters = function.child("parameters");
    std::optional<SyntaxNode> first;
    if (parameters)
        for (const SyntaxNode& p : parameters->namedChildren())
            if (p.type() != "comment") {
                first = p;
                break;
            }
    if (!first || (first->type() != "required_parameter" && first->type() != "optional_parameter")) return;
    const auto annotation = first->child("type");
    if (!annotation) return;
    std::vector<SyntaxNode> objects;
    std::vector<SyntaxNode> stack{*annotation};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        if (n.type() == "object_type") objects.push_back(n);
        else if (n.type() == "type_annotation" || n.type() == "intersection_type" || n.type() == "parenthesized_type")
            n.pushNamedChildrenFirstOnTop(stack);
        else if (const auto mapped = tsMappedArgument(n)) stack.push_back(*mapped);
    }
    if (objects.empty()) return;
    TypeFacts props{
        TSFrameworkFacts::propsMemberName(name), names.module, SymbolKind::Type, objects.front().line(), {}, {}, {}};
    for (const SyntaxNode& object : objects)
        for (const SyntaxNode& x : object.namedChildren())
            addMember(x, "type_alias_declaration", names, props.members, props.name);
    if (props.members.empty()) return;
    const TypeRef own = names.localRef(props.name);
    const std::string member = TSFrameworkFacts::propsMemberName(name);
    const auto existing = std::find_if(module.begin(), module.end(), [&member](const MemberFacts& m) {
        return m.name == member && m.kind == SymbolKind::Property;
    });
    if (existing != module.end()) existing->type.insert(existing->type.begin(), own);
    else module.push_back(MemberFacts{member, SymbolKind::Property, first->line(), false, {own}});
    types.push_back(std::move(props));
}

// The object literal a class's field holds, where nothing else types the
// field: its initializer (`api = { items: { get() {} } }`), or in JavaScript
// the assignment in a method that declares it (`this.api = { ... }`). Its
// keys become a type of the field's path, nested literals too, which the
// field's type names, so `this.api.items.get` reaches the literal's key.
void addFieldLiterals(const SyntaxNode& declaration, TypeFacts& facts, const TSNames& names,
                      std::vector<TypeFacts>& types) {
    const auto body = declaration.child("body");
    if (!body || body->type() != "class_body") return;
    const auto untyped = [&facts](const SyntaxNode& key) -> MemberFacts* {
        for (MemberFacts& m : facts.members)
            if (m.name == key.text() && m.kind == SymbolKind::Property && m.line == key.line() && m.type.empty() &&
                !m.isStatic)
                return &m;
        return nullptr;
    };
    const auto give = [&](MemberFacts& member, const SyntaxNode& object) {
        if (auto ref = TSExportFacts::literalType(object, facts.name + "." + member.name, names, types))
            member.type.push_back(std::move(*ref));
    };
    for (const SyntaxNode& x : body->namedChildren()) {
        const std::string& type = x.type();
        if (type == "public_field_definition" || type == "field_definition") {
            auto name = x.child("name");
            if (!name) name = x.child("property");
            const auto value = x.child("value");
            if (!name || name->type() != "property_identifier" || !value || value->type() != "object" ||
                x.child("type"))
                continue;
            if (MemberFacts* member = untyped(*name)) give(*member, *value);
        } else if (type == "method_definition" && names.twin == ".js") {
            const auto method = x.child("body");
            if (!method) continue;
            std::vector<SyntaxNode> stack{*method};
            while (!stack.empty()) {
                const SyntaxNode n = stack.back();
                stack.pop_back();
                if (const auto assigned = thisFieldAssignment(n))
                    if (assigned->value && assigned->value->type() == "object")
                        if (MemberFacts* member = untyped(assigned->field)) give(*member, *assigned->value);
                // An arrow function keeps the method's `this`; any other has its own.
                if (isTSFunctionNode(n.type()) && n.type() != "arrow_function" && !(n == *method)) continue;
                n.pushNamedChildren(stack);
            }
        }
    }
}

void collectFacts(const SyntaxNode& node, const TSNames& names, FileFacts& out, std::vector<MemberFacts>& module) {
    const std::string_view type = node.type();
    if (isTSTypeDeclarationNode(type) || type == "type_alias_declaration") {
        std::vector<TypeFacts> alternatives;
        if (auto declared = declaredType(node, names, &alternatives)) {
            if (type == "class_declaration" || type == "abstract_class_declaration")
                addFieldLiterals(node, *declared, names, out.types);
            out.types.push_back(std::move(*declared));
        }
        for (TypeFacts& alternative : alternatives) out.types.push_back(std::move(alternative));
        for (Registration& r : TSFrameworkFacts::decoratorRegistrations(node, names))
            out.registrations.push_back(std::move(r));
        if (type == "interface_declaration")
            if (const auto name = node.child("name"); name && name->text() == "GlobalComponents")
                for (Registration& r : TSFrameworkFacts::globalComponentRegistrations(node, names))
                    out.registrations.push_back(std::move(r));
        return;
    }
    if (type == "call_expression") {
        if (auto r = TSFrameworkFacts::callRegistration(node, names)) out.registrations.push_back(std::move(*r));
    }
    if ((type == "function_declaration" || type == "generator_function_declaration") && isTopLevel(node)) {
        // With its declared return type, which a call of the function has.
        if (const auto name = node.child("name")) {
            std::vector<TypeRef> returned = overloadReturnTypes(node, name->text(), names);
            if (returned.empty()) returned = returnTypes(node, {}, names);
            if (returned.empty())
                if (std::vector<TypeFacts> nested; auto literal = returnedLiteral(node, name->text(), names, nested)) {
                    returned.push_back(names.localRef(literal->name));
                    out.types.push_back(std::move(*literal));
                    for (TypeFacts& held : nested) out.types.push_back(std::move(held));
                }
            module.push_back(tsMember(name->text(), SymbolKind::Function, *name, false, std::move(returned)));
            TSCallbackTypes::addFacts(node, name->text(), SymbolKind::Function, names, module);
            TSFrameworkFacts::addPropsFacts(node, name->text(), names, module);
            addInlineProps(node, name->text(), names, out.types, module);
        }
    }
    if (isTSModuleNamespace(node))
        if (const auto name = node.child("name"); name && name->type() == "identifier")
            out.types.push_back(TSExportFacts::namespaceType(node, *name, names));
    if (type == "function_signature" && isTopLevel(node))
        if (const auto name = node.child("name")) {
            // `declare function f()` is the function's declaration, the first
            // of its overloads where several declare it.
            const auto parent = node.parent();
            if (parent && parent->type() == "ambient_declaration" &&
                std::none_of(module.begin(), module.end(), [&name](const MemberFacts& m) {
                    return m.kind == SymbolKind::Function && m.name == name->text();
                }))
                module.push_back(
                    tsMember(name->text(), SymbolKind::Function, *name, false, returnTypes(node, {}, names)));
            TSCallbackTypes::addFacts(node, name->text(), SymbolKind::Function, names, module);
            TSOverloads::addFacts(node, name->text(), module);
        }
    if ((type == "lexical_declaration" || type == "variable_declaration") && isTopLevel(node)) {
        for (const SyntaxNode& d : node.namedChildren()) {
            if (d.type() != "variable_declarator") continue;
            const auto name = d.child("name");
            if (name && name->type() == "identifier") {
                module.push_back(tsMember(name->text(), SymbolKind::Constant, *name, false));
                if (const auto value = d.child("value");
                    value && (value->type() == "arrow_function" || value->type() == "function_expression")) {
                    TSFrameworkFacts::addPropsFacts(*value, name->text(), names, module);
                    addInlineProps(*value, name->text(), names, out.types, module);
                    if (std::vector<TypeRef> result = returnTypes(*value, {}, names); !result.empty())
                        module.push_back(tsMember(constantResultName(name->text()), SymbolKind::Function, *name, false,
                                                  std::move(result)));
                } else if (value) TSFrameworkFacts::addMadeByFacts(*value, name->text(), names, module);
            }
        }
    }
    if (type == "function_declaration") {
        if (const auto name = node.child("name"))
            out.functions.push_back(
                tsMember(name->text(), SymbolKind::Function, *name, false, names.typeNames(node.child("return_type"))));
    }
    if (type == "export_statement" || type == "expression_statement") {
        if (auto d = defaultExport(node, names)) out.types.push_back(std::move(*d));
    }
    if (type == "comment" && names.twin == ".js")
        for (TypeFacts& t : JSDocTypes::objectTypedefs(node, names)) out.types.push_back(std::move(t));
    if (type == "object" && TSFrameworkFacts::isComponentOptions(node))
        out.types.push_back(TSFrameworkFacts::componentType(node, names));
    if (type == "variable_declarator") {
        if (auto store = TSFrameworkFacts::storeType(node, names)) out.types.push_back(std::move(*store));
    }
}

}  // namespace

namespace {

// What `declare ...` declares, or the statement itself.
SyntaxNode ambientDeclared(const SyntaxNode& statement) {
    if (statement.type() != "ambient_declaration") return statement;
    const std::vector<SyntaxNode> inner = statement.namedChildren();
    return inner.empty() ? statement : inner.front();
}

// A module-level name declared more than once (a function's overload
// signatures before its body, an interface merged with a constant of its
// name) is shown at its first declaration, as the language's server shows it.
void firstDeclarationsLead(const SyntaxNode& program, std::initializer_list<std::vector<MemberFacts>*> lists) {
    std::map<std::string, std::int64_t, std::less<>> first;
    std::set<std::pair<std::string, std::int64_t>> topLevel;  // a nested function of that name keeps its own line
    const auto note = [&first, &topLevel](const std::optional<SyntaxNode>& name) {
        if (!name) return;
        std::string text = name->text();
        const std::int64_t line = name->line();
        auto [at, fresh] = first.try_emplace(text, line);
        if (!fresh) at->second = std::min(at->second, line);
        topLevel.emplace(std::move(text), line);
    };
    for (SyntaxNode statement : program.namedChildren()) {
        if (statement.type() == "export_statement")
            if (const auto declaration = statement.child("declaration")) statement = *declaration;
        // `declare function f()` overloads are found last first, as the
        // facts are walked; the first of them is the declaration.
        statement = ambientDeclared(statement);
        const std::string_view type = statement.type();
        if (type == "function_signature" || type == "function_declaration" || type == "interface_declaration" ||
            type == "type_alias_declaration" || type == "class_declaration" || type == "enum_declaration") {
            note(statement.child("name"));
        } else if (type == "lexical_declaration" || type == "variable_declaration") {
            for (const SyntaxNode& d : statement.namedChildren())
                if (d.type() == "variable_declarator") note(d.child("name"));
        }
    }
    for (std::vector<MemberFacts>* list : lists)
        for (MemberFacts& member : *list)
            if (const auto it = first.find(member.name);
                it != first.end() && it->second < member.line && topLevel.contains({member.name, member.line}))
                member.line = it->second;
}

// A class merged with a namespace of its name declared before it (a
// declaration file's `declare namespace X` over `declare class X`, both
// given by `export = X`) is shown at the namespace, its first declaration,
// as the language's server shows it. A function merged so keeps its own
// line: the server answers its signatures first.
void namespacesLead(const SyntaxNode& program, std::vector<TypeFacts>& types) {
    std::map<std::string, std::int64_t, std::less<>> spaces;
    std::set<std::pair<std::string, std::int64_t>> classes;
    for (SyntaxNode statement : program.namedChildren()) {
        if (statement.type() == "export_statement")
            if (const auto declaration = statement.child("declaration")) statement = *declaration;
        if (statement.type() == "expression_statement")
            if (const std::vector<SyntaxNode> inner = statement.namedChildren(); !inner.empty())
                statement = inner.front();
        statement = ambientDeclared(statement);
        const auto name = statement.child("name");
        if (!name) continue;
        if (statement.type() == "internal_module" && name->type() == "identifier") {
            auto [at, fresh] = spaces.try_emplace(name->text(), name->line());
            if (!fresh) at->second = std::min(at->second, name->line());
        } else if (statement.type() == "class_declaration" || statement.type() == "abstract_class_declaration") {
            classes.emplace(name->text(), name->line());
        }
    }
    if (spaces.empty()) return;
    for (TypeFacts& t : types)
        if (const auto it = spaces.find(t.name);
            it != spaces.end() && it->second < t.line && classes.contains({t.name, t.line}))
            t.line = it->second;
}

// An empty or literal object, `Object.create(...)`, or one of them assigned
// on through `a = b = {}`: an object whose members the module assigns later.
bool isGrownObject(std::optional<SyntaxNode> value) {
    while (value && value->type() == "assignment_expression") value = value->child("right");
    if (!value) return false;
    if (value->type() == "object") return true;
    if (value->type() != "call_expression") return false;
    const auto function = value->child("function");
    return function && function->text() == "Object.create";
}

bool isFunctionValue(const std::optional<SyntaxNode>& node) {
    return node && (node->type() == "function_expression" || node->type() == "arrow_function" ||
                    node->type() == "generator_function");
}

// Code written before classes: a module-level function used with `new` is a
// class whose fields are its `this.x = ...` assignments and whose methods are
// assigned on its prototype (`Foo.prototype.bar = function`, or an object
// literal given as `Foo.prototype`); `Foo.bar = ...` is a static member.
void constructorFunctions(const SyntaxNode& program, const TSNames& names, std::vector<TypeFacts>& types) {
    std::map<std::string, SyntaxNode, std::less<>> functions;
    std::map<std::string, SyntaxNode, std::less<>> objects;  // module-level objects given members one by one
    for (SyntaxNode statement : program.namedChildren()) {
        if (statement.type() == "export_statement")
            if (const auto declaration = statement.child("declaration")) statement = *declaration;
        if (statement.type() == "variable_declaration" || statement.type() == "lexical_declaration") {
            for (const SyntaxNode& d : statement.namedChildren()) {
                const auto name = d.type() == "variable_declarator" ? d.child("name") : std::nullopt;
                if (name && name->type() == "identifier" && isGrownObject(d.child("value")))
                    objects.try_emplace(name->text(), *name);
            }
        }
        if (statement.type() != "function_declaration") continue;
        if (const auto name = statement.child("name")) functions.try_emplace(name->text(), statement);
    }
    if (functions.empty() && objects.empty()) return;
    std::map<std::string, std::vector<MemberFacts>, std::less<>> members;
    std::set<std::string, std::less<>> withPrototype;
    const auto addAssigned = [&names](std::vector<MemberFacts>& to, const SyntaxNode& name,
                                      const std::optional<SyntaxNode>& value, bool isStatic) {
        const bool function = isFunctionValue(value) || (value && value->type() == "method_definition");
        to.push_back(tsMember(name.text(), function ? SymbolKind::Method : SymbolKind::Property, name, isStatic));
        if (function)
            if (const auto body = value->child("body"); body && body->type() == "statement_block")
                addFieldAssignments(*body, names, to);
    };
    for (const SyntaxNode& statement : program.namedChildren()) {
        if (statement.type() != "expression_statement") continue;
        const std::vector<SyntaxNode> expressions = statement.namedChildren();
        if (expressions.empty() || expressions.front().type() != "assignment_expression") continue;
        const SyntaxNode* assignment = &expressions.front();
        const auto left = assignment->child("left");
        const auto right = assignment->child("right");
        if (!left || left->type() != "member_expression") continue;
        const auto object = left->child("object");
        const auto property = left->child("property");
        if (!object || !property) continue;
        if (const auto owner = prototypeOwner(object); owner && functions.contains(*owner)) {
            withPrototype.insert(*owner);
            addAssigned(members[*owner], *property, right, false);
        } else if (const auto whole = prototypeOwner(left); whole && functions.contains(*whole)) {
            withPrototype.insert(*whole);
            if (!right || right->type() != "object") continue;
            for (const SyntaxNode& entry : right->namedChildren()) {
                if (entry.type() == "pair") {
                    if (const auto key = entry.child("key"); key && key->type() == "property_identifier")
                        addAssigned(members[*whole], *key, entry.child("value"), false);
                } else if (entry.type() == "method_definition") {
                    if (const auto key = entry.child("name")) addAssigned(members[*whole], *key, entry, false);
                }
            }
        } else if (object->type() == "identifier" && functions.contains(object->text()) &&
                   property->text() != "prototype") {
            addAssigned(members[object->text()], *property, right, true);
        } else if (object->type() == "identifier" && objects.contains(object->text())) {
            addAssigned(members[object->text()], *property, right, false);
        }
    }
    for (const auto& [name, at] : objects) {
        auto assigned = members.find(name);
        if (assigned == members.end()) continue;
        // Joined to the type its literal's own keys make, if it has one.
        const auto same = std::find_if(types.begin(), types.end(), [&name, &names](const TypeFacts& t) {
            return t.name == name && t.module == names.module && t.kind == SymbolKind::Constant;
        });
        std::vector<MemberFacts> own;
        for (MemberFacts& m : assigned->second)
            if (m.kind != SymbolKind::Property || !propertyNamed(own, m.name)) own.push_back(std::move(m));
        if (same != types.end()) same->members.insert(same->members.end(), own.begin(), own.end());
        else types.push_back(TypeFacts{name, names.module, SymbolKind::Constant, at.line(), {}, {}, std::move(own)});
    }
    for (const auto& [name, function] : functions) {
        std::vector<MemberFacts> own;
        if (const auto body = function.child("body")) addFieldAssignments(*body, names, own);
        auto assigned = members.find(name);
        // A function with neither fields nor a prototype is an ordinary function.
        if (own.empty() && !withPrototype.contains(name)) continue;
        if (assigned != members.end())
            for (MemberFacts& m : assigned->second)
                if (m.kind != SymbolKind::Property || !propertyNamed(own, m.name)) own.push_back(std::move(m));
        const auto at = function.child("name");
        types.push_back(TypeFacts{name, names.module, SymbolKind::Class, at->line(), {}, {}, std::move(own)});
    }
}

}  // namespace

std::string constantResultName(std::string_view constant) { return std::string(constant) + "(result)"; }

FileFacts facts(const SyntaxTree& tree, std::string_view path) {
    const TSNames names = TSNames::build(tree, path);
    FileFacts out;
    std::vector<MemberFacts> module;
    std::vector<SyntaxNode> stack{tree.root()};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        collectFacts(node, names, out, module);
        node.pushNamedChildren(stack);
    }
    firstDeclarationsLead(tree.root(), {&module, &out.functions});
    TypeFacts exports{TSExportFacts::exportsTypeName(names.module), names.module, SymbolKind::Type, 0, {}, {}, {}};
    for (const SyntaxNode& statement : tree.root().namedChildren())
        TSExportFacts::collect(statement, names, exports, out.types, module);
    constructorFunctions(tree.root(), names, out.types);
    namespacesLead(tree.root(), out.types);
    TSMergedTypes::firstLeads(out.types);
    if (names.twin == ".js") JSGlobals::addFacts(tree.root(), names, out.types);
    if (TSDeclarationMaps::isDeclarationFile(names.path)) JSGlobals::addDeclaredFacts(tree.root(), out.types);
    // The module-level declarations once more, where one module's are found
    // without reading every module's "(module)".
    exports.members.insert(exports.members.end(), module.begin(), module.end());
    if (!exports.members.empty() || !exports.supers.empty()) out.types.push_back(std::move(exports));
    if (!module.empty())
        out.types.push_back(TypeFacts{"(module)", names.module, SymbolKind::Type, 0, {}, {}, std::move(module)});
    return out;
}

namespace {

// The object types an alias's value is made of, in source order: itself,
// the parts of its intersections, and either branch of a conditional part
// (`{ payload: P } & ([M] extends [never] ? {} : { meta: M })`), whose
// members the language finds where the branch the arguments choose writes
// them. Of a union only the objects written directly as its alternatives,
// in source order (the parser nests `A | B | C` as `(A | B) | C`): one
// inside a union that is intersected with a named type gives way to that
// type's members.
std::vector<SyntaxNode> aliasObjectTypes(const SyntaxNode& value) {
    if (value.type() == "union_type") {
        std::vector<SyntaxNode> out;
        std::vector<SyntaxNode> stack{value};
        while (!stack.empty()) {
            const SyntaxNode n = stack.back();
            stack.pop_back();
            if (n.type() == "object_type") out.push_back(n);
            else if (n.type() == "union_type" || n.type() == "parenthesized_type") n.pushNamedChildrenFirstOnTop(stack);
            else if (const auto mapped = tsMappedArgument(n)) stack.push_back(*mapped);
        }
        return out;
    }
    std::vector<SyntaxNode> out;
    std::vector<SyntaxNode> stack{value};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        const std::string_view type = n.type();
        if (type == "object_type") {
            out.push_back(n);
        } else if (type == "intersection_type" || type == "parenthesized_type") {
            n.pushNamedChildrenFirstOnTop(stack);
        } else if (type == "conditional_type") {
            if (const auto alternative = n.child("alternative")) stack.push_back(*alternative);
            if (const auto consequence = n.child("consequence")) stack.push_back(*consequence);
        } else if (const auto mapped = tsMappedArgument(n)) {
            // `Readonly<{ x: number }>`: the object written inside declares
            // the members, as the language maps them from it.
            stack.push_back(*mapped);
        }
    }
    return out;
}

}  // namespace

std::optional<TypeFacts> declaredType(const SyntaxNode& declaration, const TSNames& names,
                                      std::vector<TypeFacts>* alternatives) {
    const auto name = declaration.child("name");
    if (!name) return std::nullopt;
    const std::string& type = declaration.type();
    TypeFacts facts;
    facts.name = name->text();
    facts.module = names.module;
    facts.line = name->line();
    // The object types its properties write in place, each a type of its own.
    std::vector<TypeFacts> nested;
    const auto withNested = [&nested, alternatives](TypeFacts declared) {
        if (alternatives)
            alternatives->insert(alternatives->end(), std::make_move_iterator(nested.begin()),
                                 std::make_move_iterator(nested.end()));
        return std::optional<TypeFacts>(std::move(declared));
    };
    facts.kind = type == "interface_declaration"    ? SymbolKind::Interface
                 : type == "enum_declaration"       ? SymbolKind::Enum
                 : type == "type_alias_declaration" ? SymbolKind::Type
                                                    : SymbolKind::Class;
    auto append = [](std::vector<TypeRef>& to, std::vector<TypeRef> more) {
        to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    for (const SyntaxNode& c : declaration.namedChildren()) {
        if (c.type() == "class_heritage") {
            for (const SyntaxNode& h : c.namedChildren()) {
                if (h.type() == "extends_clause") {
                    auto value = h.child("value");
                    if (!value) {
                        const std::vector<SyntaxNode> inner = h.namedChildren();
                        if (!inner.empty()) value = inner.front();
                    }
                    append(facts.supers, names.typeNames(value));
                } else if (h.type() == "implements_clause") {
                    for (const SyntaxNode& i : h.namedChildren()) append(facts.interfaces, names.typeNames(i));
                } else {
                    append(facts.supers, names.typeNames(h));
                }
            }
        } else if (c.type() == "extends_type_clause") {
            for (const SyntaxNode& s : c.namedChildren()) append(facts.supers, names.typeNames(s));
        }
    }
    const auto value = declaration.child("value");
    if (alternatives && type == "type_alias_declaration" && value && value->type() == "union_type") {
        // Each alternative in source order (the parser nests `A | B | C` as
        // `(A | B) | C`): an object written in place is a type of its own.
        std::vector<SyntaxNode> stack{*value};
        while (!stack.empty()) {
            const SyntaxNode n = stack.back();
            stack.pop_back();
            std::optional<SyntaxNode> object = n;
            while (object && object->type() != "object_type") object = tsMappedArgument(*object);
            if (object) {
                // Types are told apart by their lines: alternatives that
                // share one are one type, the alias's own on its first line,
                // each key the first alternative's that writes it.
                TypeFacts* into = object->line() == facts.line ? &facts : nullptr;
                for (TypeFacts& a : *alternatives)
                    if (a.line == object->line()) into = &a;
                if (!into) {
                    alternatives->push_back(TypeFacts{facts.name + "|" + std::to_string(alternatives->size() + 1),
                                                      names.module,
                                                      SymbolKind::Type,
                                                      object->line(),
                                                      {},
                                                      {},
                                                      {}});
                    into = &alternatives->back();
                    facts.supers.push_back(names.localRef(into->name));
                }
                std::vector<MemberFacts> own;
                for (const SyntaxNode& x : object->namedChildren()) addMember(x, type, names, own, into->name, &nested);
                for (MemberFacts& m : own)
                    if (std::none_of(into->members.begin(), into->members.end(),
                                     [&m](const MemberFacts& e) { return e.name == m.name && e.kind == m.kind; }))
                        into->members.push_back(std::move(m));
            } else if (n.type() == "union_type" || n.type() == "parenthesized_type") {
                n.pushNamedChildrenFirstOnTop(stack);
            } else {
                append(facts.supers, aliasSupers(n, names));
            }
        }
        return withNested(std::move(facts));
    }
    if (type == "type_alias_declaration" && value && value->type() != "object_type")
        append(facts.supers, aliasSupers(*value, names));
    std::vector<SyntaxNode> bodies;
    if (const auto body = declaration.child("body")) bodies.push_back(*body);
    else if (value) bodies = aliasObjectTypes(*value);
    const bool united = value && value->type() == "union_type";
    for (const SyntaxNode& body : bodies) {
        if (!united) {
            for (const SyntaxNode& x : body.namedChildren())
                addMember(x, type, names, facts.members, facts.name, alternatives ? &nested : nullptr);
            continue;
        }
        // A key several alternatives write is the first one's, as the
        // language shows a union's property.
        std::vector<MemberFacts> own;
        for (const SyntaxNode& x : body.namedChildren())
            addMember(x, type, names, own, facts.name, alternatives ? &nested : nullptr);
        for (MemberFacts& m : own)
            if (std::none_of(facts.members.begin(), facts.members.end(),
                             [&m](const MemberFacts& e) { return e.name == m.name && e.kind == m.kind; }))
                facts.members.push_back(std::move(m));
    }
    return withNested(std::move(facts));
}

std::vector<TypeRef> aliasSupers(const SyntaxNode& value, const TSNames& names) {
    std::vector<TypeRef> out;
    // Iterative: an alias may nest unions and parentheses arbitrarily deep.
    std::vector<SyntaxNode> stack{value};
    while (!stack.empty()) {
        const SyntaxNode n = stack.back();
        stack.pop_back();
        const std::string_view type = n.type();
        if (type == "intersection_type" || type == "union_type" || type == "parenthesized_type") {
            n.pushNamedChildrenFirstOnTop(stack);
        } else if (type == "type_identifier" || type == "nested_type_identifier" || type == "generic_type") {
            std::vector<TypeRef> found = names.typeNames(n);
            // A generic the alias is made through may be a type-level
            // function (`UnionToIntersection<U>`, a conditional type) with
            // no members of its own: what it is given comes after it, where
            // that is a type made of others (an instance of a generic, or
            // an index of one) rather than a name, mostly a type parameter.
            if (!found.empty() && type == "generic_type")
                if (const auto arguments = n.child("type_arguments")) {
                    const std::size_t mark = stack.size();
                    for (const SyntaxNode& argument : arguments->namedChildren())
                        if (argument.type() == "generic_type" || argument.type() == "lookup_type")
                            stack.push_back(argument);
                    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
                }
            out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
        } else if (type == "lookup_type") {
            // `Modules<...>[K]` indexed by a type, not one key: the members
            // of every property of Modules.
            const std::vector<SyntaxNode> parts = n.namedChildren();
            if (parts.size() == 2 && parts[1].type() != "literal_type") stack.push_back(parts[0]);
        }
    }
    return out;
}

std::optional<std::string> prototypeOwner(const std::optional<SyntaxNode>& node) {
    if (!node || node->type() != "member_expression") return std::nullopt;
    const auto object = node->child("object");
    const auto property = node->child("property");
    if (!object || object->type() != "identifier" || !property || property->text() != "prototype") return std::nullopt;
    return object->text();
}

bool isTopLevel(const SyntaxNode& node) {
    auto parent = node.parent();
    // `declare function f(): void;` and `export declare const x: T;` of a
    // declaration file declare module-level names as the plain forms do.
    if (parent && parent->type() == "ambient_declaration") parent = parent->parent();
    if (!parent) return false;
    if (parent->type() == "program") return true;
    if (parent->type() != "export_statement") return false;
    const auto grand = parent->parent();
    return grand && grand->type() == "program";
}

namespace {

// The default an export list passes on from another module (`export {
// default } from './Card'`, `export { Card as default } from './Card'`):
// what that module exports by the name, its default included. A module's
// own name exported as its default is read where it is declared.
std::optional<TypeFacts> passedOnDefault(const SyntaxNode& statement, const TSNames& names) {
    const auto clause = statement.firstChild("export_clause");
    const auto source = statement.child("source");
    if (!clause || !source) return std::nullopt;
    for (const SyntaxNode& s : clause->namedChildren()) {
        if (s.type() != "export_specifier") continue;
        const auto name = s.child("name");
        const auto alias = s.child("alias");
        if (!name || (alias ? alias->text() : name->text()) != "default") continue;
        const std::string original = name->text();
        TypeRef target =
            names.reference(original == "default" ? TSExportFacts::kDefaultName : original, tsSourceSpecifier(*source));
        return TypeFacts{TSExportFacts::kDefaultName, names.module, SymbolKind::Type, 0, {std::move(target)}, {}, {}};
    }
    return std::nullopt;
}

}  // namespace

std::optional<TypeFacts> defaultExport(const SyntaxNode& node, const TSNames& names) {
    const auto parent = node.parent();
    if (!parent || parent->type() != "program") return std::nullopt;
    std::optional<std::string> exported;
    if (node.type() == "export_statement") {
        bool isDefault = false;
        bool assigns = false;
        for (const SyntaxNode& c : node.children()) {
            if (!c.isNamed() && c.text() == "default") isDefault = true;
            if (!c.isNamed() && c.text() == "=") assigns = true;
        }
        // `export = name;`: what requiring the module gives.
        if (assigns) {
            for (const SyntaxNode& c : node.namedChildren())
                if (c.type() == "identifier") exported = c.text();
            if (!exported) return std::nullopt;
            return TypeFacts{"(default)", names.module, SymbolKind::Type, 0, {names.typeRef(*exported)}, {}, {}};
        }
        if (!isDefault) return passedOnDefault(node, names);
        const auto value = node.child("value");
        if (value && value->type() == "identifier") exported = value->text();
        // An object, function or class without a name: the statement is
        // the declaration, as the language's server shows it. A component's
        // options stand for the component's file, as its templates name it.
        if (value &&
            ((value->type() == "object" && !TSFrameworkFacts::isComponentOptions(*value)) ||
             value->type() == "function_expression" || value->type() == "arrow_function" || value->type() == "class"))
            return TypeFacts{"(default)", names.module, SymbolKind::Constant, node.line(), {}, {}, {}};
        // A value made by a call (`memo(Icon)`, `connect(a)(List)`) or by
        // `new` is no declaration of its own either: the statement declares
        // it, not what the call wraps. A component factory given its options
        // stays the component its templates name.
        if (value && (value->type() == "call_expression" || value->type() == "new_expression")) {
            const auto arguments = value->child("arguments");
            const auto options = arguments ? arguments->firstChild("object") : std::nullopt;
            if (!(options && TSFrameworkFacts::isComponentOptions(*options))) {
                // An instance made by `new` has its class's members.
                std::vector<TypeRef> made;
                if (value->type() == "new_expression") made = names.typeNames(value->child("constructor"));
                return TypeFacts{"(default)", names.module, SymbolKind::Constant, node.line(), {}, std::move(made), {}};
            }
        }
        if (const auto declaration = node.child("declaration");
            declaration &&
            (isTSTypeDeclarationNode(declaration->type()) || declaration->type() == "function_declaration")) {
            const auto name = declaration->child("name");
            if (!name) return std::nullopt;
            exported = name->text();
        }
    } else if (node.type() == "expression_statement") {
        const std::vector<SyntaxNode> children = node.namedChildren();
        if (children.empty() || children.front().type() != "assignment_expression") return std::nullopt;
        const auto left = children.front().child("left");
        const auto right = children.front().child("right");
        if (!left || left->text() != "module.exports" || !right || right->type() != "identifier") return std::nullopt;
        exported = right->text();
    }
    if (!exported) return std::nullopt;
    return TypeFacts{"(default)", names.module, SymbolKind::Type, 0, {names.typeRef(*exported)}, {}, {}};
}

}  // namespace tolvan::TSFacts
