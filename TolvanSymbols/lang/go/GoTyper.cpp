/*
 * Works out the type of a Go expression in two forms: typeOf gives references to named types,
 * while typeSyntax gives the node where a type is written out, which also covers structs without a
 * name. Both begin at a name's declaration, which lookup finds by climbing from the use and
 * returns as a Declared record: a type, a value or a ranged-over expression to follow further.
 * typeOf turns to typeSyntax where an element or field may be written in place; typeSyntax does
 * not call back. Recursion deepens by one per step and ends empty past kMaxDepth. Empty means
 * unknown, not failure.
 */
#include "TolvanSymbols/lang/go/GoTyper.h"

#include <algorithm>
#include <set>

#include "TolvanSymbols/lang/go/GoFacts.h"
#include "TolvanSymbols/lang/go/GoNames.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

const std::set<std::string, std::less<>> kGoFunctionNodes = {"function_declaration", "method_declaration",
                                                             "func_literal"};
// A node belongs here when names declared among its direct children are visible inside it. The
// file's root is left out, so lookup does not return package-level names and its callers deal with
// those separately.
const std::set<std::string, std::less<>> kGoScopeNodes = {"block",
                                                          "expression_case",
                                                          "type_case",
                                                          "default_case",
                                                          "communication_case",
                                                          "if_statement",
                                                          "for_statement",
                                                          "expression_switch_statement",
                                                          "type_switch_statement",
                                                          "select_statement"};

std::vector<SyntaxNode> goNamedOf(const std::optional<SyntaxNode>& node) {
    // An absent child gives an empty list, so callers can loop over it without a test of their
    // own.
    return node ? node->namedChildren() : std::vector<SyntaxNode>{};
}

std::optional<GoTyper::Declared> goSignatureDeclaration(const SyntaxNode& function, const std::string& name) {
    for (const char* field : {"receiver", "parameters", "result"}) {
        const std::optional<SyntaxNode> list = function.child(field);
        // A result may be a bare type instead of a parameter list; it then declares no names and
        // is skipped.
        if (!list || list->type() != "parameter_list") continue;
        for (const SyntaxNode& declaration : list->namedChildren()) {
            const bool variadic = declaration.type() == "variadic_parameter_declaration";
            if (!variadic && declaration.type() != "parameter_declaration") continue;
            // In (a, b int) both names sit in one declaration and share its type.
            for (const SyntaxNode& id : declaration.namedChildren()) {
                if (id.type() != "identifier" || id.text() != name) continue;
                // A variadic parameter is a slice: local, but of no named type.
                if (variadic) return GoTyper::Declared{.line = id.line()};
                return GoTyper::Declared{declaration.child("type"), std::nullopt, 0, id.line()};
            }
        }
    }
    return std::nullopt;
}

// Whether the list names `name`; `line` is where it stands.
bool goNamedAt(const std::optional<SyntaxNode>& list, const std::string& name, std::int64_t& line) {
    const std::vector<SyntaxNode> items = goNamedOf(list);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].text() == name) {
            line = items[i].line();
            return true;
        }
    return false;
}

// Pairs a name with its value. In a, b := 1, 2 the counts agree, so b gets the value 2 at index 0.
// In a, b := f() one value serves two names, so both get f(), a at index 0 and b at index 1.
// Readers follow a value only at index 0, so b is known as a local but gets no type. The same rule
// types v but not ok in v, ok := m[k]. The index at must be within names.
std::optional<GoTyper::Declared> goSharedValue(const std::vector<SyntaxNode>& names,
                                               const std::vector<SyntaxNode>& values, std::size_t at) {
    const std::int64_t line = names[at].line();
    if (names.size() == values.size()) return GoTyper::Declared{std::nullopt, values[at], 0, line};
    return GoTyper::Declared{std::nullopt, values.empty() ? std::nullopt : std::optional<SyntaxNode>(values.front()),
                             at, line};
}

std::optional<GoTyper::Declared> goVarDeclaration(const SyntaxNode& statement, const std::string& name) {
    for (const SyntaxNode& d : statement.namedChildren()) {
        // A grouped var ( ... ) wraps its specs in a list node; a single declaration is put in a
        // one-element vector so that one loop serves both.
        const std::vector<SyntaxNode> specs = d.type() == "var_spec_list" ? d.namedChildren() : std::vector{d};
        for (const SyntaxNode& spec : specs) {
            if (spec.type() != "var_spec") continue;
            std::vector<SyntaxNode> ids;
            // The names are collected before any is compared, because goSharedValue needs their
            // full number to pair them with the values.
            for (const SyntaxNode& c : spec.namedChildren())
                if (c.type() == "identifier" && c.fieldName() == "name") ids.push_back(c);
            for (std::size_t m = 0; m < ids.size(); ++m) {
                if (ids[m].text() != name) continue;
                // A written type holds for each name of the spec and takes precedence over the
                // value: var r I = T{} declares r as an I, not a T.
                if (const std::optional<SyntaxNode> type = spec.child("type"))
                    return GoTyper::Declared{type, std::nullopt, 0, ids[m].line()};
                return goSharedValue(ids, goNamedOf(spec.child("value")), m);
            }
        }
    }
    return std::nullopt;
}

std::optional<GoTyper::Declared> goPackageVariable(const SyntaxNode& at, const std::string& name) {
    // Only the top level of the file that holds the node is read, so a variable declared in
    // another file of the package is not found here.
    for (const SyntaxNode& statement : at.tree().root().namedChildren())
        if (statement.type() == "var_declaration")
            if (std::optional<GoTyper::Declared> d = goVarDeclaration(statement, name)) return d;
    return std::nullopt;
}

std::optional<GoTyper::Declared> goConstDeclaration(const SyntaxNode& statement, const std::string& name) {
    for (const SyntaxNode& spec : statement.namedChildren()) {
        if (spec.type() != "const_spec") continue;
        // The value of a constant is not recorded, so const n = 1 gives a line but no type.
        for (const SyntaxNode& c : spec.namedChildren())
            if (c.type() == "identifier" && c.fieldName() == "name" && c.text() == name)
                return GoTyper::Declared{spec.child("type"), std::nullopt, 0, c.line()};
    }
    return std::nullopt;
}

// The type written for the field whose name (or embedded type name) this is.
std::optional<SyntaxNode> goFieldType(const std::optional<SyntaxNode>& name) {
    // The climb is needed because an embedded type's name can lie several levels below its field,
    // as in *pkg.Base. An empty name gives an empty result, so the result of structField can be
    // passed straight in.
    std::optional<SyntaxNode> declaration = name ? name->parent() : std::nullopt;
    while (declaration && declaration->type() != "field_declaration") declaration = declaration->parent();
    return declaration ? declaration->child("type") : std::nullopt;
}

TypeRef goTypeIn(const std::string& name, const std::string& key) {
    return TypeRef{.name = name, .module = key, .exact = true, .within = false, .caseSensitive = true};
}

}  // namespace

std::optional<GoTyper::Declared> GoTyper::declared(const SyntaxNode& statement, const std::string& name,
                                                   std::int64_t before) {
    // Labels and a for clause's initializer wrap the statement that
    // declares; labels may nest, so they are unwrapped in a loop.
    std::optional<SyntaxNode> s = statement;
    while (s && (s->type() == "labeled_statement" || s->type() == "for_clause")) {
        if (s->type() == "for_clause") {
            s = s->child("initializer");
        } else {
            // The label comes first among the children, so the last one is the statement it marks.
            const std::vector<SyntaxNode> children = s->namedChildren();
            s = children.empty() ? std::nullopt : std::optional<SyntaxNode>(children.back());
        }
    }
    if (!s) return std::nullopt;
    const std::string& kind = s->type();
    if (kind == "short_var_declaration") {
        // In x := x + 1 the right-hand x is still the outer one.
        const std::optional<SyntaxNode> right = s->child("right");
        // Positions are byte offsets. With x := x + 1 starting at 0, the statement and its right
        // side both end at 10 and the second x stands at 5, so the declaration is not yet in force
        // and the caller goes on to look for an outer x.
        if (before < s->endByte() && !(right && before >= right->endByte())) return std::nullopt;
        const std::vector<SyntaxNode> left = goNamedOf(s->child("left"));
        const std::vector<SyntaxNode> values = goNamedOf(right);
        for (std::size_t m = 0; m < left.size(); ++m)
            if (left[m].text() == name) return goSharedValue(left, values, m);
        return std::nullopt;
    }
    if (kind == "var_declaration") return goVarDeclaration(*s, name);
    if (kind == "const_declaration") return goConstDeclaration(*s, name);
    // Range and receive variables and a type switch's alias are locals of
    // no type known here.
    std::int64_t line = 0;
    if (kind == "range_clause") {
        // The second variable receives the elements; its type is the
        // ranged-over expression's element type, where that is written out.
        const std::vector<SyntaxNode> left = goNamedOf(s->child("left"));
        // In for i, v := range xs only v gets rangeOver, and i keeps just its line. A sole
        // variable gets rangeAlone instead, because over a slice it is an index but over a channel
        // it is an element; channelElement tells the two apart.
        for (std::size_t m = 0; m < left.size(); ++m)
            if (left[m].text() == name)
                return Declared{.line = left[m].line(),
                                .rangeOver = m == 1 ? s->child("right") : std::nullopt,
                                .rangeAlone = left.size() == 1 ? s->child("right") : std::nullopt};
        return std::nullopt;
    }
    if (kind == "receive_statement")
        return goNamedAt(s->child("left"), name, line) ? std::optional<Declared>(Declared{.line = line}) : std::nullopt;
    if (kind == "type_switch_statement")
        return goNamedAt(s->child("alias"), name, line) ? std::optional<Declared>(Declared{.line = line})
                                                        : std::nullopt;
    return std::nullopt;
}

// The chain runs from the inside out, so the nearest declaration wins. A body block comes before
// its function, which means locals of the body are tried before the parameters. A function literal
// whose signature lacks the name does not end the search, as a closure also sees the names around
// it.
std::optional<GoTyper::Declared> GoTyper::lookup(const std::string& name, const SyntaxNode& at) const {
    const std::int64_t offset = at.startByte();
    // One descent gives every ancestor; asking each node for its parent
    // would cost the whole depth at every step.
    std::vector<SyntaxNode> chain{at};
    const std::vector<SyntaxNode> above = SyntaxWalk::ancestors(at);
    chain.insert(chain.end(), above.begin(), above.end());
    for (const SyntaxNode& cur : chain) {
        const std::string& kind = cur.type();
        if (kGoFunctionNodes.contains(kind)) {
            if (std::optional<Declared> d = goSignatureDeclaration(cur, name)) return d;
            continue;
        }
        if (kind == "source_file") return std::nullopt;
        if (!kGoScopeNodes.contains(kind)) continue;
        if (std::optional<Declared> found = inScope(cur, name, offset)) return found;
    }
    return std::nullopt;
}

std::optional<GoTyper::Declared> GoTyper::inScope(const SyntaxNode& scope, const std::string& name,
                                                  std::int64_t before) {
    std::optional<Declared> found;
    bool onlyShort = true;
    for (const SyntaxNode& s : scope.namedChildren()) {
        // Children come in source order, so everything from here on starts at or after the
        // position and is not yet visible there.
        if (s.startByte() >= before) break;
        std::optional<Declared> d = declared(s, name, before);
        if (!d) continue;
        // `out, err := f()` with err already declared in the same scope
        // assigns that err: the name keeps its first declaration.
        const bool isShort = s.type() == "short_var_declaration";
        if (found && isShort) continue;
        found = std::move(d);
        // Tells whether the kept declaration is a short one. In func f(err error) { n, err := g()
        // } the only err found in the body is short and merely assigns the parameter, so the
        // parameter is what the check below returns.
        onlyShort = isShort;
    }
    // A function's parameters and results share its body's scope.
    if (found && onlyShort && scope.type() == "block")
        if (const std::optional<SyntaxNode> function = scope.parent();
            function && kGoFunctionNodes.contains(function->type()))
            if (std::optional<Declared> parameter = goSignatureDeclaration(*function, name)) return parameter;
    return found;
}

// Looks in a single scope and only up to the start of the short declaration, so it cannot find
// that declaration itself. In if err := f(); err != nil the scope is the if statement, so an err
// outside it is shadowed, not reused.
std::optional<GoTyper::Declared> GoTyper::reused(const SyntaxNode& shortDeclaration, const std::string& name) {
    const std::optional<SyntaxNode> scope = shortDeclaration.parent();
    if (!scope || !kGoScopeNodes.contains(scope->type())) return std::nullopt;
    std::optional<Declared> earlier = inScope(*scope, name, shortDeclaration.startByte());
    if (earlier) return earlier;
    // inScope turns to the parameters only after it has found something in the block, so a name
    // whose sole earlier declaration is a parameter needs this separate check.
    if (scope->type() == "block")
        if (const std::optional<SyntaxNode> function = scope->parent();
            function && kGoFunctionNodes.contains(function->type()))
            return goSignatureDeclaration(*function, name);
    return std::nullopt;
}

bool GoTyper::hasType(const std::string& name, const std::string& key) const {
    const std::vector<DeclaredType> found = DefinitionEngine::declarations(goTypeIn(name, key), world_);
    // A match without a positive line does not count as a declaration. Callers rely on this to
    // tell a type from a function, variable or constant of the package.
    return std::any_of(found.begin(), found.end(), [](const DeclaredType& t) { return t.facts.line > 0; });
}

std::vector<TypeRef> GoTyper::memberTypes(const std::string& name, const std::vector<TypeRef>& owners) const {
    std::vector<TypeRef> out;
    // Several owners can lead to the same type; repeats are dropped and the order of first
    // appearance is kept.
    for (const auto& [owner, member] : DefinitionEngine::members(name, owners, world_, {}, false, false))
        for (const TypeRef& ref : member.type)
            if (std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(ref);
    return out;
}

std::vector<TypeRef> GoTyper::typeOf(const SyntaxNode& expression, int depth) const {
    // The limit covers chains of declarations as well as nested expressions, since a variable's
    // value is typed as an expression in its turn.
    if (depth > kMaxDepth) return {};
    const std::string& kind = expression.type();
    if (kind == "identifier") return identifierTypes(expression, depth);
    if (kind == "selector_expression") return selectorTypes(expression, depth);
    if (kind == "call_expression") return callTypes(expression, depth);
    // These forms name their result type in place, so the operand need not be typed.
    if (kind == "composite_literal" || kind == "type_assertion_expression" || kind == "type_conversion_expression")
        return GoFacts::typeRefs(expression.child("type"), names_);
    if (kind == "unary_expression") {
        // Pointers are not told apart from what they point to.
        const std::optional<SyntaxNode> op = expression.child("operator");
        const std::optional<SyntaxNode> operand = expression.child("operand");
        if (!op || !operand) return {};
        // A receive gives the channel's element.
        if (op->text() == "<-") return GoFacts::elementsOf(typeOf(*operand, depth + 1));
        // Other operators, such as - and !, are left without a type.
        if (op->text() != "&" && op->text() != "*") return {};
        return typeOf(*operand, depth + 1);
    }
    if (kind == "parenthesized_expression") {
        const std::vector<SyntaxNode> inner = expression.namedChildren();
        return inner.empty() ? std::vector<TypeRef>{} : typeOf(inner.front(), depth + 1);
    }
    // An element of a slice, array or map whose type is written out, or
    // that the facts record for the value indexed.
    if (kind == "index_expression") {
        // For an index, typeSyntax has already stepped from the container to its element, so its
        // result is used as it is. The fallback types the operand, which is still the container,
        // and so has to go through elementsOf.
        if (std::vector<TypeRef> written = GoFacts::typeRefs(typeSyntax(expression, depth + 1), names_);
            !written.empty())
            return written;
        const std::optional<SyntaxNode> operand = expression.child("operand");
        return operand ? GoFacts::elementsOf(typeOf(*operand, depth + 1)) : std::vector<TypeRef>{};
    }
    // A slice of a slice or array has its elements.
    if (kind == "slice_expression") {
        const std::optional<SyntaxNode> operand = expression.child("operand");
        return operand ? typeOf(*operand, depth + 1) : std::vector<TypeRef>{};
    }
    return {};
}

// Takes one step inward: []map[string]T gives map[string]T, and a second call on that gives T. A
// map yields its values, not its keys. A type name yields nothing, so callers first put a local
// name through declaredLocally.
std::optional<SyntaxNode> GoTyper::elementType(const std::optional<SyntaxNode>& type) {
    if (!type) return std::nullopt;
    const std::string& kind = type->type();
    if (kind == "slice_type" || kind == "array_type" || kind == "implicit_length_array_type" || kind == "channel_type")
        return type->child(kind == "channel_type" ? "value" : "element");
    if (kind == "map_type") return type->child("value");
    if (kind == "parenthesized_type") {
        const std::vector<SyntaxNode> inner = type->namedChildren();
        return inner.empty() ? std::nullopt : elementType(inner.front());
    }
    return std::nullopt;
}

// Searches the enclosing blocks from the innermost outward and ends at the file's root, so a
// package-level type is not returned.
std::optional<SyntaxNode> GoTyper::localTypeSpec(const std::string& name, const SyntaxNode& at) {
    const std::int64_t before = at.startByte();
    for (const SyntaxNode& scope : SyntaxWalk::ancestors(at)) {
        const std::string& kind = scope.type();
        if (kind == "source_file") return std::nullopt;
        if (kind != "block") continue;
        for (const SyntaxNode& statement : scope.namedChildren()) {
            // A type is visible from the start of its own declaration: in type node struct { next
            // *node } the inner node finds the declaration around it. A type declared further down
            // the block is not.
            if (statement.startByte() >= before) break;
            if (statement.type() != "type_declaration") continue;
            for (const SyntaxNode& spec : statement.namedChildren())
                if (spec.type() == "type_spec" || spec.type() == "type_alias")
                    if (const std::optional<SyntaxNode> named = spec.child("name"); named && named->text() == name)
                        return spec;
        }
    }
    return std::nullopt;
}

// Swaps the name of a type declared inside a function for the type it is declared as. With type
// row struct { n int } in scope, both row and *row give the struct. When no local declaration
// fits, the input comes back unchanged, pointer included. Only one step is taken, so a local type
// defined by another name gives that name.
std::optional<SyntaxNode> GoTyper::declaredLocally(const std::optional<SyntaxNode>& type) {
    std::optional<SyntaxNode> t = type;
    if (t && t->type() == "pointer_type") {
        const std::vector<SyntaxNode> inner = t->namedChildren();
        t = inner.empty() ? std::nullopt : std::optional<SyntaxNode>(inner.front());
    }
    if (!t || t->type() != "type_identifier") return type;
    // The search starts where the type is written, not where the expression stands, so the name
    // keeps the meaning it has at that place.
    const std::optional<SyntaxNode> spec = localTypeSpec(t->text(), *t);
    return spec ? spec->child("type") : type;
}

std::optional<SyntaxNode> GoTyper::typeSyntax(const SyntaxNode& expression, int depth) const {
    return declaredLocally(writtenType(expression, depth));
}

std::optional<SyntaxNode> GoTyper::writtenType(const SyntaxNode& expression, int depth) const {
    // Package variables are followed too, and var a = b with var b = a would recurse without end
    // but for this limit.
    if (depth > kMaxDepth) return std::nullopt;
    const std::string& kind = expression.type();
    if (kind == "composite_literal") return expression.child("type");
    if (kind == "call_expression") {
        // make(T, ...) makes a T.
        const std::optional<SyntaxNode> function = expression.child("function");
        // make is a predeclared name that Go code may redeclare, so a local called make rules this
        // reading out.
        if (!function || function->type() != "identifier" || function->text() != "make" || lookup("make", *function))
            return std::nullopt;
        const std::vector<SyntaxNode> arguments = goNamedOf(expression.child("arguments"));
        return arguments.empty() ? std::nullopt : std::optional<SyntaxNode>(arguments.front());
    }
    if (kind == "unary_expression") {
        const std::optional<SyntaxNode> op = expression.child("operator");
        const std::optional<SyntaxNode> operand = expression.child("operand");
        // The pointer made by & is dropped, which does no harm to field access because structField
        // looks through pointers anyway.
        if (!op || op->text() != "&" || !operand) return std::nullopt;
        return typeSyntax(*operand, depth + 1);
    }
    if (kind == "parenthesized_expression") {
        const std::vector<SyntaxNode> inner = expression.namedChildren();
        return inner.empty() ? std::nullopt : typeSyntax(inner.front(), depth + 1);
    }
    if (kind == "index_expression") {
        const std::optional<SyntaxNode> operand = expression.child("operand");
        return operand ? elementType(typeSyntax(*operand, depth + 1)) : std::nullopt;
    }
    // A slice of a slice or array keeps its element type, which is all a
    // range or an index over it reads.
    if (kind == "slice_expression") {
        const std::optional<SyntaxNode> operand = expression.child("operand");
        return operand ? typeSyntax(*operand, depth + 1) : std::nullopt;
    }
    if (kind == "selector_expression") {
        const std::optional<SyntaxNode> operand = expression.child("operand");
        const std::optional<SyntaxNode> field = expression.child("field");
        if (!operand || !field) return std::nullopt;
        // Works inward for a chain: for cfg.db.host the type of cfg.db is read from the struct of
        // cfg, and host is then sought there. If the operand's type is not a struct written out,
        // structField and then goFieldType come back empty.
        return goFieldType(structField(typeSyntax(*operand, depth + 1), field->text()));
    }
    if (kind != "identifier") return std::nullopt;
    std::optional<Declared> d = lookup(expression.text(), expression);
    // A package variable of the file: a test table of unnamed structs is
    // written out where the file declares it.
    if (!d) d = goPackageVariable(expression, expression.text());
    if (!d) return std::nullopt;
    // An explicit type comes before the value, and the value counts only at index 0, since a
    // call's second result cannot be read off the call itself. Range variables carry neither and
    // fall through to the last two steps.
    if (d->type) return d->type;
    if (d->value && d->index == 0) return typeSyntax(*d->value, depth + 1);
    if (d->rangeOver) return elementType(typeSyntax(*d->rangeOver, depth + 1));
    return channelElement(*d, depth);
}

// For v := range ch with ch of type chan T this gives T. Over a slice, array or map the sole
// variable is an index or key, so the result stays empty for those.
std::optional<SyntaxNode> GoTyper::channelElement(const Declared& declared, int depth) const {
    if (!declared.rangeAlone) return std::nullopt;
    std::optional<SyntaxNode> type = typeSyntax(*declared.rangeAlone, depth + 1);
    // Go allows a type in parentheses, and the channel test below needs the bare node.
    while (type && type->type() == "parenthesized_type") {
        const std::vector<SyntaxNode> inner = type->namedChildren();
        type = inner.empty() ? std::nullopt : std::optional<SyntaxNode>(inner.front());
    }
    return type && type->type() == "channel_type" ? elementType(type) : std::nullopt;
}

// Returns the node of the field's name, not its type, because callers need different things from
// it: some take its line, others climb from it to the type with goFieldType.
std::optional<SyntaxNode> GoTyper::structField(const std::optional<SyntaxNode>& type, const std::string& name) {
    std::optional<SyntaxNode> t = type;
    // Go selects fields through a pointer without an explicit dereference, so a pointer to a
    // struct is searched like the struct.
    if (t && t->type() == "pointer_type") {
        const std::vector<SyntaxNode> inner = t->namedChildren();
        t = inner.empty() ? std::nullopt : std::optional<SyntaxNode>(inner.front());
    }
    if (!t || t->type() != "struct_type") return std::nullopt;
    for (const SyntaxNode& list : t->namedChildren()) {
        if (list.type() != "field_declaration_list") continue;
        for (const SyntaxNode& field : list.namedChildren()) {
            if (field.type() != "field_declaration") continue;
            bool named = false;
            for (const SyntaxNode& id : field.namedChildren()) {
                if (id.type() != "field_identifier" || id.fieldName() != "name") continue;
                if (id.text() == name) return id;
                named = true;
            }
            // A field with a name of its own is not embedded. For Base Other the name is Base, and
            // without this line a search for Other would wrongly match the type. An embedded
            // *pkg.Base, in contrast, is found as Base.
            if (named) continue;
            if (const std::optional<SyntaxNode> embedded = GoFacts::embeddedName(field.child("type"));
                embedded && embedded->text() == name)
                return embedded;
        }
    }
    return std::nullopt;
}

std::vector<TypeRef> GoTyper::identifierTypes(const SyntaxNode& expression, int depth) const {
    const std::string name = expression.text();
    // Once a local is found, each path below returns, even with an empty list. Going on to the
    // package level would give a shadowing local the type of the name it hides.
    if (const std::optional<Declared> d = lookup(name, expression)) {
        if (d->type) return GoFacts::valueRefs(d->type, names_);
        if (d->value && d->index == 0) return typeOf(*d->value, depth + 1);
        // A range value of a slice or map written out with a named element
        // type, or of one the facts record.
        if (d->rangeOver) {
            if (std::vector<TypeRef> written =
                    GoFacts::typeRefs(elementType(typeSyntax(*d->rangeOver, depth + 1)), names_);
                !written.empty())
                return written;
            return GoFacts::elementsOf(typeOf(*d->rangeOver, depth + 1));
        }
        // Names with nothing to follow end here as well, such as i in for i, v := range xs or b in
        // a, b := f(); for them the list is empty.
        return GoFacts::typeRefs(channelElement(*d, depth), names_);
    }
    // A package name has no type.
    if (names_.importEntry(name) != nullptr) return {};
    return memberTypes(name, {GoNames::packageRef(names_.module)});
}

std::vector<TypeRef> GoTyper::selectorTypes(const SyntaxNode& expression, int depth) const {
    const std::optional<SyntaxNode> operand = expression.child("operand");
    const std::optional<SyntaxNode> field = expression.child("field");
    if (!operand || !field) return {};
    if (operand->type() == "identifier") {
        const std::string package = operand->text();
        const std::optional<std::string>* entry = names_.importEntry(package);
        // A local of the same name hides the package, and the selector is then typed through that
        // local below. An import without a key ends the search with no type.
        if (entry != nullptr && !lookup(package, *operand)) {
            if (!*entry) return {};
            return memberTypes(field->text(), {GoNames::packageRef(**entry)});
        }
    }
    // A struct without a name has no reference to return, so an empty list here is the sign to try
    // the written type instead.
    const std::vector<TypeRef> owners = typeOf(*operand, depth + 1);
    if (owners.empty()) {
        // A field of a struct type without a name has the type written there.
        return GoFacts::typeRefs(goFieldType(structField(typeSyntax(*operand, depth + 1), field->text())), names_);
    }
    return memberTypes(field->text(), owners);
}

// A call f(x) and a conversion T(x) look alike in Go, so hasType decides: a type gives itself,
// while any other package-level name gives the types recorded for that member.
std::vector<TypeRef> GoTyper::callTypes(const SyntaxNode& expression, int depth) const {
    const std::optional<SyntaxNode> function = expression.child("function");
    if (!function) return {};
    const std::string& kind = function->type();
    if (kind == "identifier") {
        const std::string name = function->text();
        // A call of a local function value is not typed.
        if (lookup(name, *function)) return {};
        // Tested only after the lookup above, because a local may also be called new or make.
        if (name == "new" || name == "make") {
            // make(chan T), make([]T, n) and make(map[K]T) give the
            // container, whose elements a range, an index or a receive reads.
            const std::vector<SyntaxNode> arguments = goNamedOf(expression.child("arguments"));
            if (arguments.empty()) return {};
            return name == "new" ? GoFacts::typeRefs(arguments.front(), names_)
                                 : GoFacts::valueRefs(arguments.front(), names_);
        }
        if (hasType(name, names_.module)) return {goTypeIn(name, names_.module)};
        return memberTypes(name, {GoNames::packageRef(names_.module)});
    }
    if (kind == "selector_expression") {
        const std::optional<SyntaxNode> operand = function->child("operand");
        const std::optional<SyntaxNode> field = function->child("field");
        // pkg.T(x) is a conversion and gives T. When the package declares no such type, as for
        // pkg.F(x), or when the operand is a value, as for v.M(x), the selector is typed like any
        // other expression.
        if (operand && field && operand->type() == "identifier" && !lookup(operand->text(), *operand)) {
            const std::optional<std::string> key = names_.importDir(operand->text());
            // A conversion to an imported type.
            if (key && hasType(field->text(), *key)) return {goTypeIn(field->text(), *key)};
        }
        return typeOf(*function, depth + 1);
    }
    if (kind == "parenthesized_expression") {
        const std::vector<SyntaxNode> inner = function->namedChildren();
        // In (*T)(x) the parentheses hold a type, so the callee is read as the target of a
        // conversion.
        return inner.empty() ? std::vector<TypeRef>{} : GoFacts::typeRefs(inner.front(), names_);
    }
    // Other callees, such as a function literal called on the spot, get no type.
    return {};
}

}  // namespace tolvan
