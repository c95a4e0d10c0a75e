/*
 * Matches node types and callee text in a syntax tree against framework conventions and turns the
 * matches into type, member and registration facts. For a component, isComponentOptions judges an
 * object by its position and keys, and componentType collects from an object the caller has
 * accepted. For a store, storeType does both steps, and tries a setup function before an options
 * object. The functions keep no state between calls: they read the tree and the names record, and
 * return results by value or append them to the caller's list. A shape that does not match gives
 * an empty result, not an error.
 */
#include "TolvanSymbols/lang/typescript/TSFrameworkFacts.h"

#include <map>
#include <unordered_set>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "TolvanSymbols/lang/typescript/TSNames.h"

namespace tolvan::TSFrameworkFacts {
namespace {

// Compared with the callee's whole text, so `Vue.extend(...)` matches as spelled here, while
// `app.component(...)` does not make its argument a component.
const std::unordered_set<std::string_view> kTSComponentFactories = {"defineComponent", "Vue.extend", "Vue.component"};
// One of these keys is enough for isComponentOptions. They are evidence, not the list of what is
// collected: `watch: {...}` marks a component, yet componentType takes no member from it.
const std::unordered_set<std::string_view> kTSComponentOptionKeys = {"methods", "computed", "data",   "props",
                                                                     "watch",   "mixins",   "extends"};

// The line comes from `at`, so callers pass the name or key node to make the fact point at the
// name and not at the start of a larger entry.
MemberFacts frameworkMember(std::string name, SymbolKind kind, const SyntaxNode& at, std::vector<TypeRef> type = {}) {
    return MemberFacts{std::move(name), kind, at.line(), false, std::move(type)};
}

// A method definition keeps its name in the `name` field and a pair in `key`, so `data() {}` and
// `data: ...` both give `data`.
std::string entryKey(const SyntaxNode& entry) {
    if (const auto name = entry.child("name")) return name->text();
    if (const auto key = entry.child("key")) return key->text();
    return "";
}

// Taking `more` by value gives this function its own elements to move from, so a temporary result
// is appended without copying its strings.
void appendAll(std::vector<MemberFacts>& to, std::vector<MemberFacts> more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Takes methods and pairs whose value is a function: `{ save() {}, load: () => 1, max: 3 }` gives
// `save` and `load`. A computed entry written as an object with `get` and `set` is a pair with an
// object value, so it is passed over.
std::vector<MemberFacts> functionMembers(const SyntaxNode& object, SymbolKind kind) {
    std::vector<MemberFacts> out;
    for (const SyntaxNode& c : object.namedChildren()) {
        if (c.type() == "method_definition") {
            if (const auto name = c.child("name")) out.push_back(frameworkMember(name->text(), kind, *name));
        } else if (c.type() == "pair") {
            const auto key = c.child("key");
            const auto value = c.child("value");
            if (key && value && (value->type() == "function_expression" || value->type() == "arrow_function"))
                out.push_back(frameworkMember(key->text(), kind, *key));
        }
    }
    return out;
}

// The optional parameter lets callers hand over the result of a child lookup unchecked. Only pairs
// with a plain key count; quoted and computed keys, shorthands and methods are left out.
std::vector<MemberFacts> keyMembers(const std::optional<SyntaxNode>& object) {
    std::vector<MemberFacts> out;
    if (!object) return out;
    for (const SyntaxNode& c : object->namedChildren()) {
        if (c.type() != "pair") continue;
        const auto key = c.child("key");
        if (key && key->type() == "property_identifier")
            out.push_back(frameworkMember(key->text(), SymbolKind::Property, *key));
    }
    return out;
}

// The reference is named "(component)", not after the import, because componentType gives that
// name to the type of an options object. With `import Base from "./base"`, `extends: Base`
// therefore points at the component of Base's module. A name that is not imported, or whose import
// has no module, adds no super.
void componentSuper(const std::optional<SyntaxNode>& node, const TSNames& names, std::vector<TypeRef>& supers) {
    if (!node || node->type() != "identifier") return;
    const auto it = names.imports.find(node->text());
    if (it == names.imports.end() || !it->second.module) return;
    supers.push_back(TypeRef{
        .name = "(component)", .module = it->second.module, .exact = it->second.exact, .within = it->second.within});
}

// Element selectors only: a letter, then letters, digits, "-" and "_".
bool isElementSelector(std::string_view piece) {
    // Without this test an empty piece would skip the loop and be accepted at the end.
    if (piece.empty()) return false;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(piece.size());
    bool first = true;
    while (i < length) {
        UChar32 c;
        // U8_NEXT advances `i` past a whole code point and sets `c` negative on ill-formed UTF-8,
        // so the sign is tested before any character property is looked up.
        U8_NEXT(piece.data(), i, length, c);
        if (c < 0) return false;
        const bool letter = u_isalpha(c);
        if (first && !letter) return false;
        // u_isdigit covers decimal digits only, so the other two number categories are accepted by
        // their character type. `app-root` passes, while `[appFoo]` and `.card` fail on their
        // first character and `button[x]` fails at the bracket.
        if (!letter && !u_isdigit(c) && !(u_charType(c) == U_LETTER_NUMBER || u_charType(c) == U_OTHER_NUMBER) &&
            c != '-' && c != '_')
            return false;
        first = false;
    }
    return true;
}

// Splits at commas and drops the pieces that are not element selectors: `app-a, [b], app-c` gives
// `app-a` and `app-c`, in that order.
std::vector<std::string> selectorPieces(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // With `<=` the text after a final comma is still visited as an empty piece, which
    // isElementSelector refuses. For `a,b` the pieces start at 0 and 2, then `start` becomes 4,
    // past the size of 3, and the loop ends.
    while (start <= text.size()) {
        // The clamp also keeps the loop finite: an unclamped npos plus one would wrap `start` back
        // to 0.
        const std::size_t end = std::min(text.find(',', start), text.size());
        std::string_view piece = std::string_view(text).substr(start, end - start);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        if (isElementSelector(piece)) out.emplace_back(piece);
        start = end + 1;
    }
    return out;
}

// The members of a setup store: what its function returns, by local name.
std::vector<MemberFacts> setupStoreMembers(const SyntaxNode& body, const TSNames& names) {
    // Locals and returned names are gathered separately and joined after the whole body is read,
    // so a function declared below the return statement is still found. Only the body's direct
    // statements are read; a return inside a nested block or function is not the store's own.
    std::map<std::string, MemberFacts> locals;
    std::vector<std::string> returned;
    for (const SyntaxNode& s : body.namedChildren()) {
        if (s.type() == "lexical_declaration" || s.type() == "variable_declaration") {
            for (const SyntaxNode& d : s.namedChildren()) {
                if (d.type() != "variable_declarator") continue;
                const auto name = d.child("name");
                // A destructuring pattern has no single name to record.
                if (!name || name->type() != "identifier") continue;
                const auto value = d.child("value");
                const bool isFunction =
                    value && (value->type() == "arrow_function" || value->type() == "function_expression");
                // A later declaration of the same name replaces the earlier one, so each local has
                // one entry.
                locals.insert_or_assign(
                    name->text(), frameworkMember(name->text(), isFunction ? SymbolKind::Method : SymbolKind::Property,
                                                  *name, storeLocalType(d, names)));
            }
        } else if (s.type() == "function_declaration") {
            if (const auto name = s.child("name"))
                locals.insert_or_assign(name->text(), frameworkMember(name->text(), SymbolKind::Method, *name));
        } else if (s.type() == "return_statement") {
            const auto object = s.firstChild("object");
            if (!object) continue;
            for (const SyntaxNode& e : object->namedChildren()) {
                if (e.type() == "shorthand_property_identifier") {
                    returned.push_back(e.text());
                } else if (e.type() == "pair") {
                    // For `{ total: sum }` the name recorded is `sum`, since `locals` is keyed by
                    // the declared name; the member then carries that name and its declaration's
                    // line.
                    const auto value = e.child("value");
                    if (value && value->type() == "identifier") returned.push_back(value->text());
                }
            }
        }
    }
    std::vector<MemberFacts> members;
    // Members follow the order of the returned object. A returned name without a local
    // declaration, such as an import, is dropped here.
    for (const std::string& name : returned)
        if (const auto it = locals.find(name); it != locals.end()) members.push_back(it->second);
    return members;
}

// Reads state keys and getters as properties, since a store's user reads them without a call, and
// actions as methods.
std::vector<MemberFacts> optionsStoreMembers(const SyntaxNode& options) {
    std::vector<MemberFacts> members;
    for (const SyntaxNode& entry : options.namedChildren()) {
        if (entry.type() != "pair") continue;
        const auto key = entry.child("key");
        const auto value = entry.child("value");
        if (!key || !value) continue;
        const std::string k = key->text();
        if (k == "state") {
            const auto body = value->child("body");
            // State is read from an arrow function that returns a parenthesized object, as in
            // `state: () => ({ count: 0 })`, which gives `count`.
            if (!body || body->type() != "parenthesized_expression") continue;
            const std::vector<SyntaxNode> inner = body->namedChildren();
            if (inner.empty()) continue;
            for (const SyntaxNode& p : inner.front().namedChildren()) {
                if (p.type() != "pair") continue;
                if (const auto pk = p.child("key"))
                    members.push_back(frameworkMember(pk->text(), SymbolKind::Property, *pk));
            }
        } else if (k == "getters" || k == "actions") {
            for (const SyntaxNode& m : value->namedChildren()) {
                if (m.type() != "method_definition") continue;
                if (const auto name = m.child("name"))
                    members.push_back(frameworkMember(
                        name->text(), k == "actions" ? SymbolKind::Method : SymbolKind::Property, *name));
            }
        }
    }
    return members;
}

}  // namespace

// Two tests must both hold: the object sits where a framework takes options, and one of its keys
// is a known option. The second keeps `export default { port: 80 }` from passing as a component.
bool isComponentOptions(const SyntaxNode& object) {
    const auto parent = object.parent();
    if (!parent) return false;
    // Any argument position counts, so the object in `Vue.component("x", {...})` qualifies
    // although it comes second.
    if (parent->type() == "arguments") {
        const auto call = parent->parent();
        if (!call) return false;
        bool factory = false;
        if (call->type() == "call_expression") {
            const auto function = call->child("function");
            factory = function && kTSComponentFactories.contains(function->text());
        } else if (call->type() == "new_expression") {
            // A `new` expression holds its callee in the field `constructor`, where a call has
            // `function`, so the two need separate lookups.
            const auto constructor = call->child("constructor");
            factory = constructor && constructor->text() == "Vue";
        }
        if (!factory) return false;
    } else if (parent->type() != "export_statement") {
        return false;
    }
    for (const SyntaxNode& entry : object.namedChildren()) {
        auto key = entry.child("name");
        if (!key) key = entry.child("key");
        if (key && kTSComponentOptionKeys.contains(key->text())) return true;
    }
    return false;
}

// Does not repeat the test of isComponentOptions, so callers apply that first. Entries are
// dispatched by key and members keep their source order.
TypeFacts componentType(const SyntaxNode& object, const TSNames& names) {
    TypeFacts facts{"(component)", names.module, SymbolKind::Type, object.line(), {}, {}, {}};
    for (const SyntaxNode& entry : object.namedChildren()) {
        const std::string key = entryKey(entry);
        const auto value = entry.child("value");
        if (key == "methods" || key == "computed") {
            if (value && value->type() == "object")
                appendAll(facts.members, functionMembers(*value, SymbolKind::Method));
        } else if (key == "data") {
            // In the method form, `data() { return { a: 1 }; }`, the keys come from return
            // statements directly in the body; each of them adds its keys.
            if (entry.type() == "method_definition") {
                if (const auto body = entry.child("body"))
                    for (const SyntaxNode& s : body->namedChildren())
                        if (s.type() == "return_statement")
                            appendAll(facts.members, keyMembers(s.firstChild("object")));
            } else if (value && value->type() == "arrow_function") {
                // An arrow function returning an object literal needs parentheses, because a bare
                // brace would open a block. The object is thus the first child of a parenthesized
                // body.
                const auto body = value->child("body");
                if (body && body->type() == "parenthesized_expression") {
                    const std::vector<SyntaxNode> inner = body->namedChildren();
                    if (!inner.empty()) appendAll(facts.members, keyMembers(inner.front()));
                }
            }
        } else if (key == "props") {
            if (value && value->type() == "array") {
                for (const SyntaxNode& s : value->namedChildren()) {
                    if (s.type() != "string") continue;
                    // The string's child is its text without the quotes. An empty string has no
                    // such child and is skipped.
                    const std::vector<SyntaxNode> content = s.namedChildren();
                    if (!content.empty())
                        facts.members.push_back(
                            frameworkMember(content.front().text(), SymbolKind::Property, content.front()));
                }
            } else if (value && value->type() == "object") {
                // Only the outer keys are props; what a prop's own object says about its type or
                // default is not read.
                appendAll(facts.members, keyMembers(value));
            }
        } else if (key == "mixins") {
            if (value)
                for (const SyntaxNode& m : value->namedChildren()) componentSuper(m, names, facts.supers);
        } else if (key == "extends") {
            // `value` may be empty here; componentSuper accepts that.
            componentSuper(value, names, facts.supers);
        } else if (entry.type() == "method_definition") {
            // Any other option written as a method, such as `created() {}`, is a member itself.
            // This branch has to stay last, or `data() {}` would be recorded as a method instead
            // of being read for its keys.
            if (const auto name = entry.child("name"))
                facts.members.push_back(frameworkMember(name->text(), SymbolKind::Method, *name));
        }
    }
    return facts;
}

// No result means the declarator is not a store. A defineStore call whose arguments cannot be read
// still gives a type, with no members.
std::optional<TypeFacts> storeType(const SyntaxNode& declarator, const TSNames& names) {
    const auto name = declarator.child("name");
    const auto call = declarator.child("value");
    if (!name || name->type() != "identifier" || !call || call->type() != "call_expression") return std::nullopt;
    const auto function = call->child("function");
    const auto arguments = call->child("arguments");
    if (!function || function->text() != "defineStore" || !arguments) return std::nullopt;
    TypeFacts facts{name->text(), names.module, SymbolKind::Function, name->line(), {}, {}, {}};
    const std::vector<SyntaxNode> args = arguments->namedChildren();
    std::optional<SyntaxNode> setupBody;
    // The first function among the arguments is the setup function, wherever it stands: in
    // `defineStore("cart", () => {...})` it is the second. It takes precedence over an options
    // object.
    for (const SyntaxNode& a : args)
        if (a.type() == "arrow_function" || a.type() == "function_expression") {
            setupBody = a.child("body");
            break;
        }
    if (setupBody) {
        facts.members = setupStoreMembers(*setupBody, names);
        return facts;
    }
    for (const SyntaxNode& a : args)
        if (a.type() == "object") {
            facts.members = optionsStoreMembers(a);
            break;
        }
    return facts;
}

// A written annotation wins. Otherwise the first type argument of the four known calls is used, so
// `ref<Item>(x)` has the type `Item` and not a ref around it. Nothing is inferred from a value:
// `ref(0)` gives no type.
std::vector<TypeRef> storeLocalType(const SyntaxNode& declarator, const TSNames& names) {
    if (const auto type = declarator.child("type")) return names.typeNames(type);
    const auto value = declarator.child("value");
    if (!value || value->type() != "call_expression") return {};
    const auto function = value->child("function");
    if (!function) return {};
    const std::string callee = function->text();
    if (callee != "ref" && callee != "shallowRef" && callee != "computed" && callee != "reactive") return {};
    const auto typeArguments = value->child("type_arguments");
    if (!typeArguments) return {};
    const std::vector<SyntaxNode> args = typeArguments->namedChildren();
    if (args.empty()) return {};
    return names.typeNames(args.front());
}

std::vector<Registration> decoratorRegistrations(const SyntaxNode& declaration, const TSNames& names) {
    std::vector<Registration> out;
    const auto name = declaration.child("name");
    const std::string className = name ? name->text() : "";
    std::vector<SyntaxNode> decorators;
    for (const SyntaxNode& c : declaration.namedChildren())
        if (c.type() == "decorator") decorators.push_back(c);
    // The decorators of an exported class can hang on the export statement around it instead of on
    // the class, so both places are searched.
    if (const auto parent = declaration.parent(); parent && parent->type() == "export_statement")
        for (const SyntaxNode& c : parent->namedChildren())
            if (c.type() == "decorator") decorators.push_back(c);
    for (const SyntaxNode& decorator : decorators) {
        const std::vector<SyntaxNode> inner = decorator.namedChildren();
        // A decorator without a call, `@Component`, has no options object to read.
        if (inner.empty() || inner.front().type() != "call_expression") continue;
        const auto function = inner.front().child("function");
        const auto arguments = inner.front().child("arguments");
        if (!function || function->text() != "Component" || !arguments) continue;
        const std::vector<SyntaxNode> args = arguments->namedChildren();
        if (args.empty() || args.front().type() != "object") continue;
        for (const SyntaxNode& pair : args.front().namedChildren()) {
            if (pair.type() != "pair") continue;
            const auto key = pair.child("key");
            const auto value = pair.child("value");
            if (!key || key->text() != "selector" || !value || value->type() != "string") continue;
            // One string can register several tags: `app-a, app-b` gives two registrations with
            // the same target and line. The pieces are strings of their own, so they can be moved
            // from and do not depend on the temporary text they were cut from.
            for (std::string& piece : selectorPieces(tsQuoteTrimmed(value->text())))
                out.push_back(Registration{.kind = RegistrationKind::Tag,
                                           .name = std::move(piece),
                                           .target = names.localRef(className),
                                           .module = std::nullopt,
                                           .folder = std::nullopt,
                                           .line = value->line()});
        }
    }
    return out;
}

std::vector<Registration> globalComponentRegistrations(const SyntaxNode& interface, const TSNames& names) {
    return tsImportTypeRegistrations(interface, names);
}

// Accepts two shapes, `customElements.define("x-card", Card)` and `app.component("Card", Card)`.
// The receiver of `component` is not checked, so the argument tests below carry the decision.
std::optional<Registration> callRegistration(const SyntaxNode& call, const TSNames& names) {
    const auto function = call.child("function");
    if (!function || function->type() != "member_expression") return std::nullopt;
    const auto property = function->child("property");
    if (!property) return std::nullopt;
    if (property->text() == "define") {
        const auto object = function->child("object");
        // Comparing the end of the text also admits `window.customElements`.
        if (!object || !object->text().ends_with("customElements")) return std::nullopt;
    } else if (property->text() != "component") {
        return std::nullopt;
    }
    const auto arguments = call.child("arguments");
    if (!arguments) return std::nullopt;
    const std::vector<SyntaxNode> args = arguments->namedChildren();
    // A call with one argument, `app.component("Card")`, looks a component up and registers
    // nothing.
    if (args.size() != 2 || args[0].type() != "string") return std::nullopt;
    const std::vector<SyntaxNode> content = args[0].namedChildren();
    if (content.empty() || content.front().text().empty()) return std::nullopt;
    Registration r{.kind = RegistrationKind::Tag, .name = content.front().text(), .line = args[0].line()};
    if (args[1].type() == "identifier") {
        const std::string x = args[1].text();
        r.target = names.typeRef(x);
        // The module is filled in only for a name that stands for a module in the names record;
        // otherwise the target alone identifies the component.
        if (const auto it = names.modules.find(x); it != names.modules.end()) r.module = it->second;
    } else {
        // A second argument that is no plain name must be a dynamic import. If no specifier can be
        // read from it, the whole registration is dropped, so none is made without a target or a
        // module.
        const auto specifier = tsDynamicImport(args[1]);
        if (!specifier) return std::nullopt;
        r.module = names.reference("", *specifier);
    }
    return r;
}

// `Card` gives `Card(props)`. No identifier contains parentheses, so the name cannot collide with
// a declared one.
std::string propsMemberName(std::string_view component) { return std::string(component) + "(props)"; }

void addPropsFacts(const SyntaxNode& function, const std::string& name, const TSNames& names,
                   std::vector<MemberFacts>& module) {
    // The emptiness test comes first because front() needs a character. Only ASCII capitals count.
    if (name.empty() || name.front() < 'A' || name.front() > 'Z') return;
    const auto parameters = function.child("parameters");
    if (!parameters) return;
    for (const SyntaxNode& p : parameters->namedChildren()) {
        // Comments are named children too, so one written before the first parameter must not be
        // taken for it.
        if (p.type() == "comment") continue;
        if (p.type() != "required_parameter" && p.type() != "optional_parameter") return;
        std::vector<TypeRef> types = names.typeNames(p.child("type"));
        // Props that join the JSX namespace's intrinsic elements (`{...} &
        // JSX.IntrinsicElements["div"]`) keep that join: where the root
        // declares no such namespace, the whole type is unknown.
        if (const auto annotation = p.child("type"))
            annotation->walk([&types](const SyntaxNode& n) {
                // Only the props' own parts count, never a member's type.
                if (isTSTypeGroupNode(n.type()) || n.type() == "lookup_type") return true;
                if (n.type() != "nested_type_identifier") return false;
                const std::vector<SyntaxNode> parts = n.namedChildren();
                if (parts.size() == 2 && parts[0].text() == "JSX" && parts[1].text() == kJSXIntrinsicElements)
                    types.push_back(TypeRef{std::string(kJSXIntrinsicElements)});
                return false;
            });
        if (!types.empty())
            module.push_back(
                MemberFacts{propsMemberName(name), SymbolKind::Property, p.line(), false, std::move(types)});
        // Only the first parameter holds props, so the search ends here whether or not it had a
        // named type.
        return;
    }
}

std::string madeByMemberName(std::string_view component) { return std::string(component) + "(made by)"; }

void addMadeByFacts(const SyntaxNode& value, const std::string& name, const TSNames& names,
                    std::vector<MemberFacts>& module) {
    if (name.empty() || name.front() < 'A' || name.front() > 'Z') return;
    if (value.type() != "call_expression" && value.type() != "member_expression") return;
    // The name the call or the read starts from: `React` of
    // `React.forwardRef<A, B>(...)`, `Primitive` of `Primitive.Trigger`.
    std::optional<SyntaxNode> at = value;
    // Steps left along the chain: `React.forwardRef<A, B>(...)` goes from the call to
    // `React.forwardRef` and then to `React`, two steps. A chain still not at an identifier after
    // eight steps is given up by the next test.
    for (int steps = 0; at && steps < 8; ++steps) {
        if (at->type() == "call_expression") at = at->child("function");
        else if (at->type() == "member_expression") at = at->child("object");
        else break;
    }
    if (!at || at->type() != "identifier") return;
    const std::string root = at->text();
    const TypeRef* from = nullptr;
    // The first map that knows the root name answers, so the order of the three maps decides when
    // several hold it.
    for (const TSNames::RefMap* map : {&names.namespaces, &names.modules, &names.imports})
        if (const auto it = map->find(root); it != map->end()) {
            from = &it->second;
            break;
        }
    // A package by its bare name; a module the root maps by path is its own.
    if (!from || !from->module || from->module->empty() || from->within) return;
    // A copy, because `from` points into the names record. Clearing the name leaves a reference to
    // the package itself and not to one of its exports.
    TypeRef package = *from;
    package.name.clear();
    module.push_back(MemberFacts{madeByMemberName(name), SymbolKind::Property, value.line(), false, {package}});
}

}  // namespace tolvan::TSFrameworkFacts
