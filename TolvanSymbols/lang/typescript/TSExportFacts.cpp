#include "TolvanSymbols/lang/typescript/TSExportFacts.h"

#include <algorithm>

#include "TolvanSymbols/lang/typescript/TSFacts.h"
#include "TolvanSymbols/lang/typescript/TSNames.h"

namespace tolvan::TSExportFacts {
namespace {

MemberFacts tsExportMember(const SyntaxNode& name, std::string text, SymbolKind kind, std::vector<TypeRef> type = {}) {
    return MemberFacts{std::move(text), kind, name.line(), false, std::move(type)};
}

// What an identifier stands for as a value: in JavaScript a module's
// require binding is what requiring it gives (its default), not a member of
// that module named like the binding.
TypeRef tsValueRef(const std::string& name, const TSNames& names) {
    if (names.twin == ".js" && names.modules.contains(name))
        if (const auto it = names.defaults.find(name); it != names.defaults.end()) {
            TypeRef own = it->second;
            own.within = false;  // the module's own default, not one below it
            return own;
        }
    return names.typeRef(name);
}

// The keys of an object literal; an identifier value names what the key
// stands for. With `ownKeys` (the object a CommonJS module exports), a key
// whose value is one of the module's own names declares the property itself,
// as the language binds a property of an object literal; one whose value
// requires another module stands for what that module exports. With
// `shorthandsDeclare`, a shorthand key declares its property too, as one
// written out would; without, it stands for the name it repeats.
std::vector<MemberFacts> tsExportObjectMembers(const SyntaxNode& object, const TSNames& names, bool ownKeys = false,
                                               bool shorthandsDeclare = false) {
    std::vector<MemberFacts> members;
    for (const SyntaxNode& c : object.namedChildren()) {
        const std::string& type = c.type();
        if (type == "shorthand_property_identifier") {
            const bool own = shorthandsDeclare && !names.modules.contains(c.text());
            members.push_back(tsExportMember(c, c.text(), own ? SymbolKind::Constant : SymbolKind::Property,
                                             {tsValueRef(c.text(), names)}));
        } else if (type == "pair") {
            const auto key = c.child("key");
            const auto value = c.child("value");
            if (!key || key->type() == "computed_property_name") continue;
            std::vector<TypeRef> refs;
            const bool own =
                ownKeys && value && value->type() == "identifier" && !names.modules.contains(value->text());
            if (value && value->type() == "identifier") refs.push_back(tsValueRef(value->text(), names));
            members.push_back(tsExportMember(*key, tsQuoteTrimmed(key->text()),
                                             own ? SymbolKind::Constant : SymbolKind::Property, std::move(refs)));
        } else if (type == "method_definition") {
            if (const auto name = c.child("name"))
                members.push_back(tsExportMember(*name, name->text(), SymbolKind::Method));
        }
    }
    return members;
}

// What the methods of an object a module exports whole return, where they
// return an object literal and declare no type: a type of the literal's
// keys per method, which a caller in another file reads a member of what it
// got at (`const args = helpers.parsePath(p); args.locale`).
void tsExportMethodResults(const SyntaxNode& object, const TSNames& names, TypeFacts& exports,
                           std::vector<TypeFacts>& types) {
    for (const SyntaxNode& c : object.namedChildren()) {
        std::optional<SyntaxNode> key;
        std::optional<SyntaxNode> function;
        if (c.type() == "method_definition") {
            key = c.child("name");
            function = c;
        } else if (c.type() == "pair") {
            key = c.child("key");
            function = c.child("value");
            if (function && function->type() != "function_expression" && function->type() != "arrow_function") continue;
        }
        if (!key || !function || key->type() == "computed_property_name") continue;
        const std::string name = tsQuoteTrimmed(key->text());
        const auto member = std::find_if(exports.members.begin(), exports.members.end(), [&](const MemberFacts& m) {
            return m.name == name && m.line == key->line() && m.type.empty();
        });
        if (member == exports.members.end()) continue;
        std::vector<TypeFacts> nested;
        auto literal = TSFacts::returnedLiteral(*function, "module.exports." + name, names, nested);
        if (!literal) continue;
        member->kind = SymbolKind::Method;
        member->type.push_back(names.localRef(literal->name));
        types.push_back(std::move(*literal));
        for (TypeFacts& held : nested) types.push_back(std::move(held));
    }
}

// The object literals held by keys of an exported object (a configuration's
// `jwt: { secret, ... }`), a few objects deep: each a type of its keys named
// after the path to it, which its key's type names; the key declares the
// property itself, as the language binds a property of an object literal.
void tsExportNestedObjects(const SyntaxNode& object, const std::string& path, const TSNames& names,
                           std::vector<MemberFacts>& members, std::vector<TypeFacts>& types, int depth) {
    if (depth >= 3) return;
    for (const SyntaxNode& c : object.namedChildren()) {
        if (c.type() != "pair") continue;
        const auto key = c.child("key");
        const auto value = c.child("value");
        if (!key || !value || value->type() != "object" || key->type() == "computed_property_name") continue;
        const std::string name = tsQuoteTrimmed(key->text());
        const auto member = std::find_if(members.begin(), members.end(), [&](const MemberFacts& m) {
            return m.name == name && m.line == key->line() && m.type.empty();
        });
        if (member == members.end()) continue;
        TypeFacts held{path + "." + name,
                       names.module,
                       SymbolKind::Constant,
                       key->line(),
                       {},
                       {},
                       tsExportObjectMembers(*value, names)};
        if (held.members.empty()) continue;
        member->kind = SymbolKind::Constant;
        member->type.push_back(names.localRef(held.name));
        tsExportNestedObjects(*value, held.name, names, held.members, types, depth + 1);
        types.push_back(std::move(held));
    }
}

// The elements of an exported array of object literals (`export const NAV
// = [{ title, href }, ...]`, `as const` too) as one type of their keys, the
// first element's where several write one: an importer's callbacks and
// loops over the array read them (`NAV.map((item) => item.title)`).
std::optional<TypeFacts> tsExportElements(const std::optional<SyntaxNode>& value, const std::string& name,
                                          const TSNames& names) {
    std::optional<SyntaxNode> array = value;
    while (array && (array->type() == "parenthesized_expression" || array->type() == "as_expression" ||
                     array->type() == "satisfies_expression")) {
        const std::vector<SyntaxNode> inner = array->namedChildren();
        array = inner.empty() ? std::nullopt : std::optional<SyntaxNode>(inner.front());
    }
    if (!array || array->type() != "array") return std::nullopt;
    TypeFacts elements{elementTypeName(name), names.module, SymbolKind::Type, 0, {}, {}, {}};
    for (const SyntaxNode& element : array->namedChildren()) {
        const auto object = tsWrittenObject(element);
        if (!object) continue;
        if (elements.line == 0) elements.line = object->line();
        for (MemberFacts& m : tsExportObjectMembers(*object, names))
            if (std::none_of(elements.members.begin(), elements.members.end(),
                             [&m](const MemberFacts& e) { return e.name == m.name; }))
                elements.members.push_back(std::move(m));
    }
    if (elements.members.empty()) return std::nullopt;
    return elements;
}

void tsExportList(const SyntaxNode& statement, const SyntaxNode& clause, const TSNames& names, TypeFacts& exports) {
    const auto source = statement.child("source");
    const std::string specifier = source ? tsSourceSpecifier(*source) : std::string();
    for (const SyntaxNode& s : clause.namedChildren()) {
        if (s.type() != "export_specifier") continue;
        const auto name = s.child("name");
        if (!name) continue;
        const auto alias = s.child("alias");
        const std::string original = name->text();
        // `default` names the module's default export; a namespace import
        // exported again is the whole module under one name.
        TypeRef target = source ? names.reference(original == "default" ? kDefaultName : original, specifier)
                                : names.typeRef(original);
        if (!source)
            if (const auto space = names.namespaces.find(original); space != names.namespaces.end()) {
                target = space->second;
                target.name = kNamespaceName;
            }
        exports.members.push_back(
            tsExportMember(alias ? *alias : *name, alias ? alias->text() : original, SymbolKind::Property, {target}));
    }
}

// The object literal a module-level `const`, `let` or `var` named `name`
// is bound to; none when it is bound to anything else.
std::optional<SyntaxNode> tsModuleObject(const SyntaxNode& statement, std::string_view name) {
    std::optional<SyntaxNode> program = statement.parent();
    while (program && program->type() != "program") program = program->parent();
    if (!program) return std::nullopt;
    for (const SyntaxNode& s : program->namedChildren()) {
        const std::optional<SyntaxNode> declaration = s.type() == "export_statement" ? s.child("declaration") : s;
        if (!declaration ||
            (declaration->type() != "lexical_declaration" && declaration->type() != "variable_declaration"))
            continue;
        for (const SyntaxNode& d : declaration->namedChildren()) {
            if (d.type() != "variable_declarator") continue;
            const auto declared = d.child("name");
            if (!declared || declared->type() != "identifier" || declared->text() != name) continue;
            const auto value = d.child("value");
            if (value && value->type() == "object") return value;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The members a module assigns to a function it declares and exports whole
// (`f.levels = {...}` beside `module.exports = f`), each declared at its
// assignment, as the language binds them, whatever value it assigns: a name
// gives it that name's type, an object literal its keys.
void tsExportAssignedMembers(const SyntaxNode& statement, const std::string& name, const TSNames& names,
                             TypeFacts& exports, std::vector<TypeFacts>& types) {
    std::optional<SyntaxNode> program = statement.parent();
    while (program && program->type() != "program") program = program->parent();
    if (!program) return;
    const std::vector<SyntaxNode> statements = program->namedChildren();
    const bool declared = std::any_of(statements.begin(), statements.end(), [&name](const SyntaxNode& s) {
        const auto declaredName = s.type() == "function_declaration" ? s.child("name") : std::nullopt;
        return declaredName && declaredName->text() == name;
    });
    if (!declared) return;
    const std::size_t before = exports.members.size();
    bool ownExports = false;
    for (const SyntaxNode& s : statements) {
        if (s.type() != "expression_statement") continue;
        const std::vector<SyntaxNode> inner = s.namedChildren();
        if (inner.empty() || inner.front().type() != "assignment_expression") continue;
        const auto left = inner.front().child("left");
        const auto right = inner.front().child("right");
        if (!left || !right || left->type() != "member_expression") continue;
        const auto object = left->child("object");
        const auto property = left->child("property");
        if (object && (object->text() == "exports" || object->text() == "module.exports")) ownExports = true;
        if (!object || !property || object->type() != "identifier" || object->text() != name ||
            property->type() != "property_identifier")
            continue;
        MemberFacts member = tsExportMember(*property, property->text(), SymbolKind::Constant);
        if (right->type() == "identifier") {
            member.type.push_back(tsValueRef(right->text(), names));
        } else if (right->type() == "object") {
            TypeFacts held{
                exports.name + "." + member.name,    names.module, SymbolKind::Constant, property->line(), {}, {},
                tsExportObjectMembers(*right, names)};
            if (!held.members.empty()) {
                member.type.push_back(names.localRef(held.name));
                types.push_back(std::move(held));
            }
        }
        exports.members.push_back(std::move(member));
    }
    // With members of `module.exports` assigned as well, the language merges
    // them with the function's into one object, which it shows at the first
    // member the function was given: requiring the module still gives the
    // function, shown there.
    if (!ownExports || exports.members.size() == before) return;
    const TypeRef function = names.typeRef(name);
    for (TypeFacts& t : types)
        if (t.name == kDefaultName && t.module == names.module && t.kind == SymbolKind::Type && t.line == 0 &&
            !t.supers.empty() && t.supers.front() == function)
            t.line = exports.members[before].line;
}

// exports.x = ..., module.exports.x = ... and module.exports = ...
void tsCommonJSExport(const SyntaxNode& assignment, const TSNames& names, TypeFacts& exports,
                      std::vector<TypeFacts>& types, std::vector<MemberFacts>& module) {
    const auto left = assignment.child("left");
    const auto right = assignment.child("right");
    if (!left || !right) return;
    if (left->text() == "module.exports") {
        if (right->type() == "object") {
            // What requiring the module gives is this object, declared by the
            // assignment; an object of shorthand names alone only exports
            // those names, and the module itself stays what requiring gives,
            // as TypeScript's own server binds it. In any other object a
            // shorthand key is a property of it like the rest.
            const std::vector<SyntaxNode> keys = right->namedChildren();
            const bool shorthandOnly = std::all_of(keys.begin(), keys.end(), [](const SyntaxNode& c) {
                return c.type() == "shorthand_property_identifier" || c.type() == "comment";
            });
            for (MemberFacts& m : tsExportObjectMembers(*right, names, true, !shorthandOnly))
                exports.members.push_back(std::move(m));
            tsExportMethodResults(*right, names, exports, types);
            tsExportNestedObjects(*right, exports.name, names, exports.members, types, 0);
            // Its members are the keys of the module's exports, where a
            // value that requires it looks them up.
            if (!shorthandOnly)
                types.push_back(TypeFacts{"(default)",
                                          names.module,
                                          SymbolKind::Constant,
                                          left->line(),
                                          {},
                                          {names.localRef(exportsTypeName(names.module))},
                                          {}});
        } else if (right->type() == "identifier") {
            // A name bound to an object literal exports that object's keys;
            // what requiring the module gives is the name's declaration.
            if (const auto object = tsModuleObject(assignment, right->text())) {
                for (MemberFacts& m : tsExportObjectMembers(*object, names, true))
                    exports.members.push_back(std::move(m));
            } else {
                tsExportAssignedMembers(assignment, right->text(), names, exports, types);
            }
        } else if (right->type() == "function_expression" || right->type() == "class" ||
                   right->type() == "arrow_function") {
            // A named function or class assigned whole is what requiring the module gives.
            const auto name = right->child("name");
            if (!name) {
                // Without a name the assignment is the declaration, as the language's server shows it.
                types.push_back(TypeFacts{"(default)", names.module, SymbolKind::Function, left->line(), {}, {}, {}});
                return;
            }
            if (right->type() == "function_expression")
                module.push_back(tsExportMember(*name, name->text(), SymbolKind::Function));
            types.push_back(
                TypeFacts{"(default)", names.module, SymbolKind::Type, 0, {names.localRef(name->text())}, {}, {}});
        }
        return;
    }
    if (left->type() != "member_expression") return;
    const auto object = left->child("object");
    const auto property = left->child("property");
    if (!object || !property || (object->text() != "exports" && object->text() != "module.exports")) return;
    std::vector<TypeRef> refs;
    if (right->type() == "identifier") refs.push_back(names.typeRef(right->text()));
    exports.members.push_back(tsExportMember(*property, property->text(), SymbolKind::Property, std::move(refs)));
}

}  // namespace

TypeFacts namespaceType(const SyntaxNode& space, const SyntaxNode& name, const TSNames& names) {
    TypeFacts facts{name.text(), names.module, SymbolKind::Type, name.line(), {}, {}, {}};
    const auto body = space.child("body");
    if (!body) return facts;
    for (const SyntaxNode& statement : body->namedChildren()) {
        if (statement.type() != "export_statement") continue;
        const auto declaration = statement.child("declaration");
        if (!declaration) continue;
        const std::string& type = declaration->type();
        if (type == "function_declaration" || type == "class_declaration") {
            if (const auto member = declaration->child("name"))
                facts.members.push_back(
                    MemberFacts{member->text(), type == "class_declaration" ? SymbolKind::Class : SymbolKind::Function,
                                member->line(), true, names.typeNames(declaration->child("return_type"))});
        } else if (type == "lexical_declaration" || type == "variable_declaration") {
            for (const SyntaxNode& d : declaration->namedChildren())
                if (const auto member = d.child("name"); member && member->type() == "identifier")
                    facts.members.push_back(tsExportMember(*member, member->text(), SymbolKind::Constant));
        }
    }
    return facts;
}

std::string elementTypeName(std::string_view name) { return std::string(name) + "[]"; }

std::string exportsTypeName(std::string_view module) {
    if (module.ends_with("/index")) module.remove_suffix(6);
    const std::size_t slash = module.rfind('/');
    if (slash != std::string_view::npos) module.remove_prefix(slash + 1);
    return std::string(kExportsPrefix) + std::string(module);
}

std::optional<TypeRef> literalType(const SyntaxNode& object, const std::string& path, const TSNames& names,
                                   std::vector<TypeFacts>& types) {
    std::vector<MemberFacts> keys = tsExportObjectMembers(object, names);
    if (keys.empty()) return std::nullopt;
    tsExportNestedObjects(object, path, names, keys, types, 0);
    types.push_back(TypeFacts{path, names.module, SymbolKind::Constant, object.line(), {}, {}, std::move(keys)});
    return names.localRef(path);
}

void collect(const SyntaxNode& statement, const TSNames& names, TypeFacts& exports, std::vector<TypeFacts>& types,
             std::vector<MemberFacts>& module) {
    const std::string& type = statement.type();
    std::optional<SyntaxNode> declaration = statement;
    if (type == "export_statement") {
        if (const auto clause = statement.firstChild("export_clause")) {
            tsExportList(statement, *clause, names, exports);
            return;
        }
        const auto source = statement.child("source");
        if (const auto space = statement.firstChild("namespace_export"); space && source) {
            // `export * as name from`: the whole module under one name.
            for (const SyntaxNode& c : space->namedChildren())
                if (c.type() == "identifier")
                    exports.members.push_back(
                        tsExportMember(c, c.text(), SymbolKind::Property,
                                       {names.reference(kNamespaceName, tsSourceSpecifier(*source))}));
            return;
        }
        if (source) {
            TypeRef whole = names.reference("", tsSourceSpecifier(*source));
            whole.name = exportsTypeName(whole.module.value_or(""));
            exports.supers.push_back(std::move(whole));
            return;
        }
        declaration = statement.child("declaration");
    }
    if (!declaration) return;
    if (declaration->type() == "expression_statement") {
        const std::vector<SyntaxNode> children = declaration->namedChildren();
        if (!children.empty() && children.front().type() == "assignment_expression")
            tsCommonJSExport(children.front(), names, exports, types, module);
        return;
    }
    if (declaration->type() != "lexical_declaration" && declaration->type() != "variable_declaration") return;
    for (const SyntaxNode& d : declaration->namedChildren()) {
        if (d.type() != "variable_declarator") continue;
        const auto name = d.child("name");
        if (name && name->type() == "identifier" && !d.child("type"))
            if (auto elements = tsExportElements(d.child("value"), name->text(), names))
                types.push_back(std::move(*elements));
        // `as const` and `satisfies` keep the literal's keys as they are written.
        const auto value = tsWrittenObject(d.child("value"));
        if (!name || name->type() != "identifier" || !value) continue;
        // With a declared type, the members are that type's, as the language's
        // server answers them.
        if (const auto annotation = d.child("type")) {
            std::vector<TypeRef> declared = names.typeNames(annotation);
            if (!declared.empty())
                types.push_back(TypeFacts{
                    name->text(), names.module, SymbolKind::Constant, name->line(), std::move(declared), {}, {}});
            continue;
        }
        std::vector<MemberFacts> keys = tsExportObjectMembers(*value, names);
        if (keys.empty()) continue;
        // The objects its keys hold are read on through them (`KEYS.nested.deep`).
        tsExportNestedObjects(*value, name->text(), names, keys, types, 0);
        types.push_back(
            TypeFacts{name->text(), names.module, SymbolKind::Constant, name->line(), {}, {}, std::move(keys)});
    }
}

}  // namespace tolvan::TSExportFacts
