/*
 * Finds the type node that the source writes for an expression, or the literal key that a property
 * read leads to, by following syntax inside one tree. writtenType goes from an expression to an
 * annotation through declarations, destructuring, array callbacks and for-of loops; elementType,
 * propertyType and member step from a type into its parts. literalMember and argumentKey look in
 * object and array literals instead, for values without a written type. The lookups call each
 * other and pass `depth` along, so declarations that refer to each other come to an end. An
 * unknown shape gives no result.
 */
#include "TolvanSymbols/lang/typescript/TSInlineTypes.h"

#include <set>
#include <string>
#include <vector>

#include "TolvanSymbols/lang/typescript/TSCallbackTypes.h"
#include "TolvanSymbols/lang/typescript/TSNames.h"
#include "TolvanSymbols/lang/typescript/TSTyper.h"

namespace tolvan::TSInlineTypes {
namespace {

// Lookups stop when `depth` exceeds this, so depths 0 to 7 are worked on. It ends cycles such as
// `const a = b` with `const b = a`, and also bounds nested patterns and the type names followed in
// member.
constexpr int kMaxDepth = 7;

// Accepts an empty optional so that lookups can be chained without a test between them.
std::optional<SyntaxNode> firstNamed(const std::optional<SyntaxNode>& node) {
    if (!node) return std::nullopt;
    const std::vector<SyntaxNode> children = node->namedChildren();
    if (children.empty()) return std::nullopt;
    return children.front();
}

// Compares byte offsets only, so both nodes must come from the same source. The bounds are
// inclusive: a node holds itself.
bool holds(const SyntaxNode& outer, const SyntaxNode& inner) {
    return outer.startByte() <= inner.startByte() && inner.endByte() <= outer.endByte();
}

// The statements of a block, each export statement by what it declares
// (with `exportedOnly`, only those).
std::vector<SyntaxNode> declaredIn(const SyntaxNode& block, bool exportedOnly = false) {
    std::vector<SyntaxNode> out;
    for (const SyntaxNode& statement : block.namedChildren()) {
        // An export statement without a declaration, such as `export { a }`, adds nothing in
        // either mode.
        if (statement.type() != "export_statement") {
            if (!exportedOnly) out.push_back(statement);
        } else if (const auto declaration = statement.child("declaration")) {
            out.push_back(*declaration);
        }
    }
    return out;
}

SyntaxNode programOf(const SyntaxNode& from) {
    // Starts at the node itself, so the root of the tree gives itself.
    SyntaxNode program = from;
    while (const auto up = program.parent()) program = *up;
    return program;
}

// The function named `name` that a block around `from`, or the module,
// declares (its first signature where it is overloaded, or only its body
// with `withBody`).
std::optional<SyntaxNode> declaredFunction(const std::string& name, const SyntaxNode& from, bool withBody) {
    // Climbs from the innermost block outwards, so a function declared in a nearer block hides one
    // of the same name further out. Position inside a block does not matter, as function
    // declarations are hoisted.
    for (std::optional<SyntaxNode> up = from.parent(); up; up = up->parent()) {
        if (up->type() != "statement_block" && up->type() != "program") continue;
        for (const SyntaxNode& statement : declaredIn(*up)) {
            const std::string& type = statement.type();
            if (type != "function_declaration" && type != "generator_function_declaration" &&
                (withBody || type != "function_signature"))
                continue;
            if (const auto named = statement.child("name"); named && named->text() == name) return statement;
        }
    }
    return std::nullopt;
}

std::optional<SyntaxNode> declaredReturnType(const std::string& name, const SyntaxNode& from) {
    // The nearest function of that name decides. If it writes no return type, the search does not
    // go on to an outer one.
    const auto function = declaredFunction(name, from, false);
    return function ? function->child("return_type") : std::nullopt;
}

// The interface's body or the alias's value that the module of `from`
// declares for the type name `name`.
std::optional<SyntaxNode> localTypeBody(const std::string& name, const SyntaxNode& from) {
    // Only declarations at the top level of the module are seen, and the first one with the name
    // answers.
    for (const SyntaxNode& statement : declaredIn(programOf(from))) {
        const std::string& type = statement.type();
        if (type != "interface_declaration" && type != "type_alias_declaration") continue;
        if (const auto named = statement.child("name"); named && named->text() == name)
            return statement.child(type == "interface_declaration" ? "body" : "value");
    }
    return std::nullopt;
}

// The declarator of a variable the module exports under `name` (local
// declarations see only those outside export statements).
std::optional<SyntaxNode> exportedDeclarator(const std::string& name, const SyntaxNode& from) {
    for (const SyntaxNode& declaration : declaredIn(programOf(from), true)) {
        if (declaration.type() != "lexical_declaration" && declaration.type() != "variable_declaration") continue;
        // A destructuring pattern also sits in the declarator's `name` field; the test for an
        // identifier keeps its text from being compared.
        for (const SyntaxNode& d : declaration.namedChildren())
            if (const auto named = d.child("name"); named && named->type() == "identifier" && named->text() == name)
                return d;
    }
    return std::nullopt;
}

// The method `name` of the class whose body holds `from`.
std::optional<SyntaxNode> ownMethod(const std::string& name, const SyntaxNode& from) {
    for (std::optional<SyntaxNode> up = from.parent(); up; up = up->parent()) {
        if (up->type() != "class_body") continue;
        for (const SyntaxNode& c : up->namedChildren())
            if (c.type() == "method_definition")
                if (const auto named = c.child("name"); named && named->text() == name) return c;
        // The innermost class body ends the search even without a match, because `this` inside it
        // does not refer to an instance of an outer class.
        return std::nullopt;
    }
    return std::nullopt;
}

// The key `name` of an object literal.
std::optional<SyntaxNode> literalKey(const SyntaxNode& object, std::string_view name) {
    // Returns the key's node, not its value. literalMember relies on this: it goes from the key to
    // its parent pair to reach the value, which a shorthand or a method name does not have.
    for (const SyntaxNode& c : object.namedChildren()) {
        const std::string& type = c.type();
        if (type == "shorthand_property_identifier" && c.text() == name) return c;
        std::optional<SyntaxNode> key = type == "pair"                ? c.child("key")
                                        : type == "method_definition" ? c.child("name")
                                                                      : std::nullopt;
        // A quoted key is compared without its quotes, so `"a-b": 1` is found as `a-b`. A computed
        // key has no fixed text and never matches.
        if (key && (key->type() == "property_identifier" || key->type() == "string") &&
            tsQuoteTrimmed(key->text()) == name)
            return key;
    }
    return std::nullopt;
}

}  // namespace

// Peels the wrappers first: `: readonly Item[]` goes from the annotation to the readonly type,
// then to the array type, and gives `Item`. `Array<Item>` gives the same through its type
// arguments. Other types, a tuple or an alias among them, give nothing.
std::optional<SyntaxNode> elementType(const std::optional<SyntaxNode>& type) {
    std::optional<SyntaxNode> t = type;
    while (t && (t->type() == "type_annotation" || t->type() == "parenthesized_type" || t->type() == "readonly_type"))
        t = firstNamed(t);
    if (t && t->type() == "generic_type") {
        const auto name = t->child("name");
        // Other generic types are refused, because their first argument need not be an element: in
        // `Map<string, Item>` it is the key.
        if (!name || (name->text() != "Array" && name->text() != "ReadonlyArray")) return std::nullopt;
        return firstNamed(t->child("type_arguments"));
    }
    if (!t || t->type() != "array_type") return std::nullopt;
    return firstNamed(t);
}

namespace {

// The first named child of `node` that is no comment.
std::optional<SyntaxNode> firstUncommented(const SyntaxNode& node) {
    for (const SyntaxNode& c : node.namedChildren())
        if (c.type() != "comment") return c;
    return std::nullopt;
}

// The call whose first argument is a function whose first parameter is
// `name` written as a plain name in its list, as JavaScript writes them
// (`items.find((item) => ...)`); none for other shapes.
std::optional<SyntaxNode> plainFirstParameterCall(const SyntaxNode& name) {
    const auto list = name.parent();
    // The comparison with an optional also fails when the list holds nothing but comments. A
    // second parameter fails here too.
    if (!list || list->type() != "formal_parameters" || firstUncommented(*list) != name) return std::nullopt;
    const auto function = list->parent();
    if (!function || (function->type() != "arrow_function" && function->type() != "function_expression"))
        return std::nullopt;
    const auto arguments = function->parent();
    // The function must be the first argument, since that is where the array methods take their
    // callback.
    if (!arguments || arguments->type() != "arguments" || firstUncommented(*arguments) != *function)
        return std::nullopt;
    // The parent may also be a `new` expression, so the caller has to check that it is a call.
    return arguments->parent();
}

}  // namespace

// Gives the expression before the dot, `items` in `items.map((item) => ...)`, when `name` is the
// callback's first parameter. `reduce` is not among the methods because its callback takes the
// accumulator first. Whether the receiver really is an array is left to the callers, which get
// nothing from elementType or arrayLiteral when it is not.
std::optional<SyntaxNode> arrayCallbackReceiver(const SyntaxNode& name) {
    // The element the callbacks of an array's own methods take first.
    static const std::set<std::string, std::less<>> kElementMethods = {
        "every", "filter", "find", "findIndex", "findLast", "findLastIndex", "flatMap", "forEach", "map", "some"};
    std::optional<SyntaxNode> call;
    if (const auto site = TSCallbackTypes::siteOf(name)) {
        // Any other position ends the lookup: the second parameter of these callbacks is the
        // index, not an element.
        if (site->argument != 0 || site->parameter != 0) return std::nullopt;
        call = site->call;
    } else {
        call = plainFirstParameterCall(name);
    }
    if (!call || call->type() != "call_expression") return std::nullopt;
    const auto function = call->child("function");
    const auto object = function && function->type() == "member_expression" ? function->child("object") : std::nullopt;
    const auto property = function ? function->child("property") : std::nullopt;
    if (!object || !property || !kElementMethods.contains(property->text())) return std::nullopt;
    return object;
}

std::optional<SyntaxNode> arrayCallbackElement(const SyntaxNode& name, int depth) {
    const auto object = arrayCallbackReceiver(name);
    if (!object) return std::nullopt;
    // With `items: Item[]`, the parameter in `items.map((item) => ...)` gets the node `Item`.
    // writtenType can come back here for the receiver, so the depth grows with the round trip.
    return elementType(writtenType(*object, depth + 1));
}

// Climbs from the loop variable through its declaration nodes to the loop and gives the expression
// after `of`.
std::optional<SyntaxNode> forOfIterable(const SyntaxNode& name) {
    std::optional<SyntaxNode> below = name;
    for (std::optional<SyntaxNode> up = name.parent(); up; below = up, up = up->parent()) {
        const std::string& type = up->type();
        if (type == "for_in_statement") {
            const auto left = up->child("left");
            const auto operation = up->child("operator");
            // The grammar uses one node type for both `for...in` and `for...of`. The operator
            // tells them apart, as `in` yields keys and not elements. The name must lie in the
            // left part, or it is not the loop's variable.
            if (!left || !holds(*left, name) || !operation || operation->text() != "of") return std::nullopt;
            return up->child("right");
        }
        // A name inside a destructuring pattern is no element itself.
        if (type != "lexical_declaration" && type != "variable_declaration" && type != "variable_declarator")
            return std::nullopt;
    }
    return std::nullopt;
}

// Gives a node of the tree, often still wrapped in its type annotation; elementType and
// propertyType unwrap it. For a name, the order is the written annotation, then the initialiser,
// then the way the name is bound: destructuring, an array callback, a for-of loop.
std::optional<SyntaxNode> writtenType(const SyntaxNode& expression, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    const std::string& type = expression.type();
    if (type == "identifier") {
        const auto declared = TSTyper::declarations(expression.text(), expression.startByte(), expression);
        if (!declared) {
            // Reached when the local lookup has no answer at all. An annotation on the exported
            // variable is preferred to its initialiser here too.
            const auto exported = exportedDeclarator(expression.text(), expression);
            if (!exported) return std::nullopt;
            if (auto annotation = exported->child("type")) return annotation;
            const auto value = exported->child("value");
            return value ? writtenType(*value, depth + 1) : std::nullopt;
        }
        if (declared->empty()) return std::nullopt;
        // Where a name has several declarations, the first one stands for it.
        const TSTyper::Declared& d = declared->front();
        if (d.type) return d.type;
        if (d.value) return writtenType(*d.value, depth + 1);
        if (!d.name) return std::nullopt;
        // For `const { owner } = entry`, the type of `entry` is found first and its property
        // `owner` is then read.
        if (const auto from = destructuredFrom(*d.name))
            return propertyType(writtenType(from->first, depth + 1), from->second);
        if (const auto from = destructuredParameter(*d.name)) {
            std::optional<SyntaxNode> written = from->annotation;
            // The keys run from the outermost inwards: for `({ entry: { owner } }: Props)` this
            // reads `entry` of `Props`, then `owner` of that. Once a key is not found the value
            // stays empty, because propertyType gives nothing for an empty type.
            for (const std::string& key : from->keys) written = propertyType(written, key);
            return written;
        }
        if (const auto element = arrayCallbackElement(*d.name, depth)) return element;
        const auto iterable = forOfIterable(*d.name);
        // The loop variable has the element type of the iterable, so `for (const x of items)` with
        // `items: Item[]` gives `Item`.
        return iterable ? elementType(writtenType(*iterable, depth + 1)) : std::nullopt;
    }
    if (type == "as_expression") {
        // In `x as Item` the expression comes first and the type last.
        const std::vector<SyntaxNode> children = expression.namedChildren();
        if (children.empty()) return std::nullopt;
        return children.back();
    }
    if (type == "parenthesized_expression" || type == "non_null_expression" || type == "await_expression") {
        const auto inner = firstNamed(expression);
        return inner ? writtenType(*inner, depth + 1) : std::nullopt;
    }
    if (type == "member_expression") {
        // A property of an object type written out in place has the type
        // its signature writes.
        const auto object = expression.child("object");
        const auto property = expression.child("property");
        if (!object || !property) return std::nullopt;
        // Chains resolve from the left: for `a.b.c` the type of `a.b` is found before `c` is
        // looked up in it, one depth further down for each dot.
        return propertyType(writtenType(*object, depth + 1), property->text());
    }
    if (type == "call_expression") {
        const auto function = expression.child("function");
        if (function && function->type() == "member_expression") {
            // A method of the class around the call, called on `this`.
            const auto object = function->child("object");
            const auto property = function->child("property");
            // A method called on anything but `this` would need the receiver's class, which is not
            // looked up here.
            if (!object || object->type() != "this" || !property) return std::nullopt;
            const auto method = ownMethod(property->text(), *object);
            return method ? method->child("return_type") : std::nullopt;
        }
        if (!function || function->type() != "identifier") return std::nullopt;
        // A local function value has no declared return type here.
        if (TSTyper::declarations(function->text(), function->startByte(), *function)) return std::nullopt;
        return declaredReturnType(function->text(), *function);
    }
    return std::nullopt;
}

std::optional<SyntaxNode> exportedObject(const std::string& name, const SyntaxNode& from) {
    const auto declarator = exportedDeclarator(name, from);
    // A variable with an annotation is described by that type and not by the keys of its literal,
    // so it is refused, as literalMember does for local ones.
    if (!declarator || declarator->child("type")) return std::nullopt;
    return tsWrittenObject(declarator->child("value"));
}

// Collects the keys from the name outwards and reverses them at the end. For `({ entry: { owner }
// }: Props)` it pushes `owner`, then `entry`, and returns the annotation `Props` with the keys
// `entry`, `owner`.
std::optional<DestructuredParameter> destructuredParameter(const SyntaxNode& name) {
    std::vector<std::string> keys;
    std::optional<SyntaxNode> pattern = name.parent();
    // The rest of an object pattern holds what the others leave.
    if (pattern && pattern->type() == "rest_pattern") {
        // No key is added for a rest element: in `({ a, ...others }: Props)`, `others` is answered
        // by the whole of `Props`.
        pattern = pattern->parent();
    } else if (pattern && pattern->type() == "object_assignment_pattern") {
        // `{ item = fallback }` binds as `{ item }` does.
        const auto left = pattern->child("left");
        // Only the left side is a binding. A name used in the fallback on the right must not be
        // taken for one.
        if (!left || !(*left == name) || left->type() != "shorthand_property_identifier_pattern") return std::nullopt;
        keys.push_back(name.text());
        pattern = pattern->parent();
    } else if (name.type() == "shorthand_property_identifier_pattern") {
        keys.push_back(name.text());
    } else if (pattern && pattern->type() == "pair_pattern") {
        const auto named = pattern->child("key");
        const auto value = pattern->child("value");
        // In `{ owner: o }` the name `o` is bound but the property read is `owner`, so the key is
        // what gets pushed. A computed key has no fixed name to look up.
        if (!named || !value || !(*value == name) || named->type() == "computed_property_name") return std::nullopt;
        keys.push_back(tsQuoteTrimmed(named->text()));
        pattern = pattern->parent();
    } else {
        return std::nullopt;
    }
    // The keys are empty only for a rest element. This refuses the rest of an array pattern and a
    // rest parameter, `...args`, whose parents are no object pattern.
    if (keys.empty() && (!pattern || pattern->type() != "object_pattern")) return std::nullopt;
    // Out through the patterns that hold this one (`{ entry: { owner } }`).
    for (int depth = 0; pattern && pattern->type() == "object_pattern"; ++depth) {
        const auto up = pattern->parent();
        if (!up || depth > kMaxDepth) return std::nullopt;
        if (up->type() == "required_parameter" || up->type() == "optional_parameter") {
            const auto annotation = up->child("type");
            // Without an annotation on the parameter there is no type to apply the keys to.
            if (!annotation) return std::nullopt;
            return DestructuredParameter{*annotation, {keys.rbegin(), keys.rend()}};
        }
        // An object pattern under anything else, such as a variable declarator, does not belong to
        // a parameter; destructuredFrom handles the declarator.
        if (up->type() != "pair_pattern") return std::nullopt;
        const auto named = up->child("key");
        const auto value = up->child("value");
        // The pattern has to be the pair's value, so that the key pushed next is the one it is
        // read from.
        if (!named || !value || !(*value == *pattern) || named->type() == "computed_property_name") return std::nullopt;
        keys.push_back(tsQuoteTrimmed(named->text()));
        pattern = up->parent();
    }
    return std::nullopt;
}

namespace {

// The array literal `expression` holds: itself (also `as const`), a local
// or module constant, exported too, initialised with one and declaring no
// type, or an array method's result that keeps its elements.
std::optional<SyntaxNode> arrayLiteral(const SyntaxNode& expression, int depth) {
    // These methods give an array with the receiver's elements in it. `map` is absent because its
    // elements are whatever the callback returns.
    static const std::set<std::string, std::less<>> kKeepElements = {"concat", "filter",     "reverse",  "slice",
                                                                     "sort",   "toReversed", "toSorted", "toSpliced"};
    if (depth > kMaxDepth) return std::nullopt;
    const std::string& type = expression.type();
    if (type == "array") return expression;
    if (type == "parenthesized_expression" || type == "as_expression" || type == "satisfies_expression" ||
        type == "non_null_expression") {
        // In `x as T` the first child is the expression, so the cast is dropped and the literal
        // behind it is looked for.
        const auto inner = firstNamed(expression);
        return inner ? arrayLiteral(*inner, depth + 1) : std::nullopt;
    }
    if (type == "identifier") {
        const auto declared = TSTyper::declarations(expression.text(), expression.startByte(), expression);
        std::optional<SyntaxNode> value;
        if (!declared) {
            const auto exported = exportedDeclarator(expression.text(), expression);
            if (!exported || exported->child("type")) return std::nullopt;
            value = exported->child("value");
        } else if (!declared->empty() && !declared->front().type) {
            value = declared->front().value;
        }
        return value ? arrayLiteral(*value, depth + 1) : std::nullopt;
    }
    if (type == "call_expression") {
        const auto function = expression.child("function");
        if (!function || function->type() != "member_expression") return std::nullopt;
        const auto object = function->child("object");
        const auto property = function->child("property");
        if (!object || !property || !kKeepElements.contains(property->text())) return std::nullopt;
        // Chains are undone from the right: `LIST.filter(f).slice(1)` leads to `LIST.filter(f)`,
        // then `LIST`, then the literal it was initialised with.
        return arrayLiteral(*object, depth + 1);
    }
    return std::nullopt;
}

// The key `name` of the first object literal among the array's elements
// that writes it: an array of literals has their keys, the first one's
// where several write one.
std::optional<SyntaxNode> elementKey(const std::optional<SyntaxNode>& array, std::string_view name) {
    if (!array) return std::nullopt;
    // Elements without the key are passed over: for `[{ a: 1 }, { a: 2, b: 3 }]`, `b` is found in
    // the second object and `a` in the first.
    for (const SyntaxNode& element : array->namedChildren())
        if (const auto object = tsWrittenObject(element))
            if (const auto key = literalKey(*object, name)) return key;
    return std::nullopt;
}

// An element of an array literal read as a value: `list[0]`, or what
// `list.find(...)` and its like give.
std::optional<SyntaxNode> elementOf(const SyntaxNode& expression, int depth) {
    static const std::set<std::string, std::less<>> kGiveElement = {"at", "find", "findLast", "pop", "shift"};
    // What comes back is the whole array, not one element, and the caller passes it to elementKey.
    // The index is not evaluated, so `list[0]` and `list[5]` answer alike.
    if (expression.type() == "subscript_expression") {
        const auto object = expression.child("object");
        return object ? arrayLiteral(*object, depth + 1) : std::nullopt;
    }
    if (expression.type() != "call_expression") return std::nullopt;
    const auto function = expression.child("function");
    if (!function || function->type() != "member_expression") return std::nullopt;
    const auto object = function->child("object");
    const auto property = function->child("property");
    if (!object || !property || !kGiveElement.contains(property->text())) return std::nullopt;
    return arrayLiteral(*object, depth + 1);
}

}  // namespace

// Gives the node of the key that a read of `name` on `expression` leads to. It serves values
// without a written type: wherever a declaration or a function states a type, it gives nothing.
std::optional<SyntaxNode> literalMember(const SyntaxNode& expression, std::string_view name, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    const std::string& type = expression.type();
    if (type == "object") return literalKey(expression, name);
    if (type == "parenthesized_expression" || type == "as_expression" || type == "satisfies_expression") {
        const auto inner = firstNamed(expression);
        return inner ? literalMember(*inner, name, depth + 1) : std::nullopt;
    }
    if (type == "identifier") {
        const auto declared = TSTyper::declarations(expression.text(), expression.startByte(), expression);
        if (!declared) {
            // A constant the module exports is declared inside its export statement.
            const auto object = exportedObject(expression.text(), expression);
            return object ? literalKey(*object, name) : std::nullopt;
        }
        // A variable with an annotation is left to its type, and only the first declaration is
        // considered.
        if (declared->empty() || declared->front().type) return std::nullopt;
        const TSTyper::Declared& d = declared->front();
        if (!d.value) {
            // An element of an array of literals, taken by an array method's
            // callback or a for-of loop.
            if (!d.name) return std::nullopt;
            // A callback parameter is answered here for good: if its array is not a literal or
            // lacks the key, the for-of case is not tried.
            if (const auto receiver = arrayCallbackReceiver(*d.name))
                return elementKey(arrayLiteral(*receiver, depth + 1), name);
            if (const auto iterable = forOfIterable(*d.name))
                return elementKey(arrayLiteral(*iterable, depth + 1), name);
            return std::nullopt;
        }
        return literalMember(*d.value, name, depth + 1);
    }
    // If an array is found, its answer is final. A call that takes no element from an array, such
    // as `makeKeys()`, goes on to the function case below.
    if (type == "subscript_expression" || type == "call_expression")
        if (const auto array = elementOf(expression, depth)) return elementKey(array, name);
    if (type == "member_expression") {
        // A key of an object a key of the literal holds (`KEYS.nested.deep`).
        const auto object = expression.child("object");
        const auto property = expression.child("property");
        if (!object || !property) return std::nullopt;
        // To find `deep` on `KEYS.nested`, the key `nested` is found in `KEYS` first, and `deep`
        // is then looked up in the value of its pair. A shorthand or a method has no pair, so the
        // lookup ends there.
        const auto key = literalMember(*object, property->text(), depth + 1);
        const auto pair = key ? key->parent() : std::nullopt;
        const auto value = pair && pair->type() == "pair" ? pair->child("value") : std::nullopt;
        return value ? literalMember(*value, name, depth + 1) : std::nullopt;
    }
    if (type == "call_expression") {
        const auto function = expression.child("function");
        if (!function || function->type() != "identifier") return std::nullopt;
        // A function declared as one, or a variable holding a function expression.
        std::optional<SyntaxNode> declaration;
        // A local variable hides a function declaration of the same name, so when it holds no
        // function the lookup stops instead of trying declaredFunction.
        if (const auto local = TSTyper::declarations(function->text(), function->startByte(), *function)) {
            const auto value = local->empty() ? std::nullopt : local->front().value;
            if (!value || (value->type() != "function_expression" && value->type() != "arrow_function"))
                return std::nullopt;
            declaration = value;
        } else {
            declaration = declaredFunction(function->text(), *function, true);
        }
        const auto body = declaration ? declaration->child("body") : std::nullopt;
        // `body` is set only when `declaration` is, so the second test may read through it. A
        // written return type rules the literal out.
        if (!body || declaration->child("return_type")) return std::nullopt;
        // An arrow function without a block returns its body: `() => ({ a: 1 })` is read as the
        // object itself.
        if (body->type() != "statement_block") return literalMember(*body, name, depth + 1);
        // Where a function returns several values, the first one that has the key answers.
        for (const SyntaxNode& value : tsOwnReturnValues(*body))
            if (const auto key = literalMember(value, name, depth + 1)) return key;
    }
    return std::nullopt;
}

namespace {

// The objects a value in a literal stands for: itself, or what a function
// value returns.
void literalObjects(const SyntaxNode& value, std::vector<SyntaxNode>& out) {
    // Wrappers are peeled first, since an object returned by an arrow function comes in
    // parentheses. Names are not followed, so only objects written in place are added.
    std::optional<SyntaxNode> v = value;
    while (v && (v->type() == "parenthesized_expression" || v->type() == "satisfies_expression" ||
                 v->type() == "as_expression"))
        v = firstNamed(v);
    if (!v) return;
    const std::string& type = v->type();
    if (type == "object") {
        out.push_back(*v);
        return;
    }
    // Method definitions are accepted because argumentKey passes them whole, as `state() { return
    // {...}; }` has no value node.
    if (type != "arrow_function" && type != "function_expression" && type != "method_definition") return;
    const auto body = v->child("body");
    if (!body) return;
    if (body->type() != "statement_block") {
        literalObjects(*body, out);
        return;
    }
    // Each returned value can add an object, so one function may stand for several. The recursion
    // needs no depth, because it only ever moves to nodes inside the current one.
    for (const SyntaxNode& returned : tsOwnReturnValues(*body)) literalObjects(returned, out);
}

// The call a value comes from: a call itself, a local bound to one, or a
// call of a function of the file that returns one.
std::optional<SyntaxNode> originCall(const SyntaxNode& value, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    const std::string& type = value.type();
    if (type == "parenthesized_expression" || type == "await_expression" || type == "non_null_expression") {
        const auto inner = firstNamed(value);
        return inner ? originCall(*inner, depth + 1) : std::nullopt;
    }
    if (type == "identifier") {
        const auto declared = TSTyper::declarations(value.text(), value.startByte(), value);
        // Stricter than the other lookups: with more than one declaration it is not clear which
        // call the value comes from, so none is taken.
        if (!declared || declared->size() != 1 || declared->front().type || !declared->front().value)
            return std::nullopt;
        return originCall(*declared->front().value, depth + 1);
    }
    if (type != "call_expression") return std::nullopt;
    const auto function = value.child("function");
    if (function && function->type() == "identifier" &&
        !TSTyper::declarations(function->text(), function->startByte(), *function))
        if (const auto declaration = declaredFunction(function->text(), *function, true);
            declaration && !declaration->child("return_type"))
            if (const auto body = declaration->child("body"); body && body->type() == "statement_block") {
                const std::vector<SyntaxNode> returned = tsOwnReturnValues(*body);
                // With `function useList() { return createList({...}); }`, the call `useList()`
                // leads on to `createList({...})`, whose arguments hold the literals. This needs
                // exactly one returned value, and if that value comes from no call, there is no
                // result.
                if (returned.size() == 1) return originCall(returned.front(), depth + 1);
            }
    // A call that cannot be looked into, for instance of an imported function or a method, is its
    // own origin.
    return value;
}

}  // namespace

// Finds a key in the literals passed to the call that made the receiver's root value. For
// `list.state.items`, with `list` made by `createList({ state: { items: [] } })`, the receiver is
// `list.state` and the key found is `items`. The property names on the way are not compared; only
// the number of levels counts.
std::optional<SyntaxNode> argumentKey(const SyntaxNode& receiver, std::string_view name) {
    // Starts at 1 for the read of `name` itself, and each member expression in the receiver adds
    // one. `list.state` with `items` makes 2; a non-null mark is stepped over without counting.
    std::size_t reads = 1;
    std::optional<SyntaxNode> root = receiver;
    while (root && (root->type() == "member_expression" || root->type() == "non_null_expression")) {
        if (root->type() == "member_expression") ++reads;
        root = firstNamed(root);
    }
    // One read would be a direct property of the call's result, and more than three are not
    // followed.
    if (!root || reads < 2 || reads > 3) return std::nullopt;
    const auto call = originCall(*root, 0);
    const auto arguments = call ? call->child("arguments") : std::nullopt;
    if (!arguments) return std::nullopt;
    std::vector<SyntaxNode> level;
    for (const SyntaxNode& a : arguments->namedChildren()) literalObjects(a, level);
    // Goes one level down for each read before the last: 2 reads descend once and 3 descend twice.
    // The objects under all keys of a level are kept, and the loop ends early when a level is
    // empty.
    for (std::size_t deep = 1; deep < reads && !level.empty(); ++deep) {
        std::vector<SyntaxNode> next;
        for (const SyntaxNode& object : level)
            for (const SyntaxNode& c : object.namedChildren()) {
                if (c.type() == "pair") {
                    if (const auto value = c.child("value")) literalObjects(*value, next);
                } else if (c.type() == "method_definition") {
                    literalObjects(c, next);
                }
            }
        level = std::move(next);
    }
    // The first object at that depth that writes the key answers, in the order the objects were
    // collected.
    for (const SyntaxNode& object : level)
        if (const auto key = literalKey(object, name)) return key;
    return std::nullopt;
}

std::optional<SyntaxNode> propertyType(const std::optional<SyntaxNode>& type, std::string_view name) {
    // Every key of a record has the record's value type.
    std::optional<SyntaxNode> written = type;
    while (written && (written->type() == "type_annotation" || written->type() == "parenthesized_type")) {
        const std::vector<SyntaxNode> inner = written->namedChildren();
        // Anything but a single child leaves `written` empty, which only skips the record case;
        // the lookup below starts again from `type`.
        written = inner.size() == 1 ? std::optional<SyntaxNode>(inner.front()) : std::nullopt;
    }
    if (written && written->type() == "generic_type")
        if (const auto record = written->child("name"); record && record->text() == "Record")
            if (const auto arguments = written->child("type_arguments"))
                if (const std::vector<SyntaxNode> given = arguments->namedChildren(); given.size() == 2)
                    return given[1];
    // member gives the node of the name, so the signature is its parent. The result is the
    // annotation as written, which the next propertyType or elementType call unwraps. A method
    // signature has no `type` field and so gives nothing.
    const auto named = member(type, name);
    const auto signature = named ? named->parent() : std::nullopt;
    return signature ? signature->child("type") : std::nullopt;
}

// Gives the initialiser and the key to read from it: `const { owner: o } = entry` gives `entry`
// and `owner` for the name `o`. One level only: a nested pattern has a pair above it and not a
// declarator, so it is refused.
std::optional<std::pair<SyntaxNode, std::string>> destructuredFrom(const SyntaxNode& name) {
    std::optional<SyntaxNode> pattern = name.parent();
    std::string key = name.text();
    if (pattern && pattern->type() == "pair_pattern") {
        const auto named = pattern->child("key");
        const auto value = pattern->child("value");
        // The name has to be the bound side of the pair, not its key.
        if (!named || !value || !(*value == name)) return std::nullopt;
        key = tsQuoteTrimmed(named->text());
        pattern = pattern->parent();
    } else if (name.type() != "shorthand_property_identifier_pattern") {
        return std::nullopt;
    }
    if (!pattern || pattern->type() != "object_pattern") return std::nullopt;
    const auto declarator = pattern->parent();
    if (!declarator || declarator->type() != "variable_declarator") return std::nullopt;
    const auto value = declarator->child("value");
    if (!value) return std::nullopt;
    return std::make_pair(*value, key);
}

// Gives the name node of the first property or method signature called `name`. Imported type names
// have no body in this module, so they add nothing and the remaining alternatives are still
// searched.
std::optional<SyntaxNode> member(const std::optional<SyntaxNode>& type, std::string_view name) {
    if (!type) return std::nullopt;
    // Names of the module's own interfaces and aliases are read through; a
    // bound on them ends aliases that name each other.
    int named = 0;
    // Unions and intersections nest as deep as the source does: an explicit
    // stack keeps the call stack flat; children go in last first so the
    // first alternative that has the member answers.
    std::vector<SyntaxNode> stack{*type};
    while (!stack.empty()) {
        // Copied before the pop, which destroys the stack's own element; the pushes below may also
        // move the stack's storage while `n` is still in use.
        const SyntaxNode n = stack.back();
        stack.pop_back();
        const std::string& kind = n.type();
        if (isTSTypeGroupNode(kind)) {
            n.pushNamedChildrenFirstOnTop(stack);
        } else if (const auto mapped = tsMappedArgument(n)) {
            stack.push_back(*mapped);
        } else if (kind == "type_identifier" && named++ < kMaxDepth) {
            // Only type names count against the bound, so `type A = B` with `type B = A` ends
            // after seven of them, while nested unions are searched in full.
            if (const auto body = localTypeBody(n.text(), n)) stack.push_back(*body);
        } else if (kind == "object_type" || kind == "interface_body") {
            for (const SyntaxNode& c : n.namedChildren()) {
                // Index and call signatures have no member name to compare.
                if (c.type() != "property_signature" && c.type() != "method_signature") continue;
                if (const auto named = c.child("name"); named && named->text() == name) return named;
            }
        }
    }
    return std::nullopt;
}

}  // namespace tolvan::TSInlineTypes
