/*
 * Resolves a name to its local binder by climbing from the place of use towards the root and
 * asking each enclosing node whether it binds that name. The nearest answer wins, so shadowing
 * follows from the order of the climb. Blocks hand their statements to binding(), which falls back
 * on inPattern() for destructuring; case clauses and generators use inPattern() directly. An empty
 * optional means not local, while a ScalaLocal with nothing set means bound with unknown type, so
 * the optional must be tested before its fields. No state is kept between calls.
 */
#include "TolvanSymbols/lang/scala/ScalaLocals.h"

#include <string>
#include <vector>

#include "TolvanSymbols/lang/scala/ScalaNames.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"

namespace tolvan::ScalaLocals {
namespace {

namespace SN = ScalaNames;

bool namedAs(const SyntaxNode& node, std::string_view name) {
    const std::optional<SyntaxNode> own = node.child("name");
    return own && own->text() == name;
}

// A definition may have several parameter lists, as in def f(a: Int)(b: String), so the search
// goes on past the first. Reading direct children alone keeps parameters of nested functions out.
std::optional<SyntaxNode> parameterNamed(const SyntaxNode& holder, std::string_view name) {
    for (const SyntaxNode& list : holder.namedChildren()) {
        if (list.type() != "parameters") continue;
        for (const SyntaxNode& p : list.namedChildren())
            if (p.type() == "parameter" && namedAs(p, name)) return p;
    }
    return std::nullopt;
}

std::optional<ScalaLocal> lambdaParameter(const SyntaxNode& lambda, std::string_view name) {
    const std::optional<SyntaxNode> parameters = lambda.child("parameters");
    if (!parameters) return std::nullopt;
    // In x => ... the bare identifier is itself the parameters node, with no list around it and no
    // type to report.
    if (parameters->type() == "identifier") {
        if (parameters->text() == name) return ScalaLocal{};
        return std::nullopt;
    }
    for (const SyntaxNode& c : parameters->namedChildren())
        if (c.type() == "binding" && namedAs(c, name)) return ScalaLocal{.type = c.child("type")};
    if (parameters->type() == "bindings")
        for (const SyntaxNode& c : parameters->namedChildren())
            if (c.type() == "identifier" && c.text() == name) return ScalaLocal{};
    return std::nullopt;
}

// Ending the climb at the body also keeps constructor parameters out: they hang on the class node,
// which lies above it.
bool isScalaWall(const std::string& type) {
    return type == "template_body" || type == "compilation_unit" || type == "with_template_body" || type == "enum_body";
}

}  // namespace

std::optional<ScalaLocal> inPattern(const SyntaxNode& pattern, std::string_view name) {
    std::vector<SyntaxNode> stack{pattern};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        const std::string& type = node.type();
        if (type == "typed_pattern") {
            const std::optional<SyntaxNode> inner = node.child("pattern");
            if (inner && inner->type() == "identifier" && inner->text() == name)
                return ScalaLocal{.type = node.child("type")};
        } else if (type == "identifier") {
            // An identifier in the type field names what is matched, not a new variable, so it
            // must not count as a binder.
            if (node.text() == name && node.fieldName() != "type") return ScalaLocal{};
            continue;
        } else if (type == "type_identifier" || type == "stable_type_identifier" || type == "generic_type") {
            continue;
        }
        // Pushed in reverse so that the leftmost child is popped first: for (a, b) the stack
        // receives b, then a, and a is examined before b.
        const std::vector<SyntaxNode> children = node.namedChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return std::nullopt;
}

std::optional<ScalaLocal> binding(std::string_view name, const SyntaxNode& statement) {
    const std::string& type = statement.type();
    if (type == "val_definition" || type == "var_definition" || type == "val_declaration" ||
        type == "var_declaration") {
        for (const SyntaxNode& bound : SN::boundNames(statement))
            if (bound.text() == name)
                return ScalaLocal{.type = statement.child("type"), .value = statement.child("value")};
        // Reached by destructuring such as val (a, b) = pair. The written type and value belong to
        // the whole pattern, not to one name in it, so neither is passed on.
        const std::optional<SyntaxNode> pattern = statement.child("pattern");
        if (pattern && pattern->type() != "identifier" && inPattern(*pattern, name)) return ScalaLocal{};
        return std::nullopt;
    }
    if (type == "function_definition" || type == "function_declaration") {
        if (namedAs(statement, name)) return ScalaLocal{.type = statement.child("return_type"), .isFunction = true};
        return std::nullopt;
    }
    if (type == "given_definition") {
        if (namedAs(statement, name)) return ScalaLocal{.type = statement.child("return_type")};
        return std::nullopt;
    }
    if (SN::containerTypes().contains(type) && namedAs(statement, name)) return ScalaLocal{.isType = true};
    return std::nullopt;
}

std::optional<ScalaLocal> local(std::string_view name, const SyntaxNode& at) {
    SyntaxNode current = at;
    for (const SyntaxNode& ancestor : SyntaxWalk::ancestors(at)) {
        const std::string& type = ancestor.type();
        if (isScalaWall(type)) return std::nullopt;
        std::optional<ScalaLocal> found;
        if (type == "block" || type == "indented_block") {
            const std::vector<SyntaxNode> statements = ancestor.namedChildren();
            // Scanned from the end so that the latest earlier statement wins. With statements A,
            // B, C and the use inside B, C is skipped, then B is tried, then A. Including B itself
            // lets a local def find its own name when it recurses.
            for (auto it = statements.rbegin(); it != statements.rend() && !found; ++it)
                if (it->startByte() < current.startByte() || *it == current) found = binding(name, *it);
        } else if (type == "function_definition" || type == "function_declaration" || type == "given_definition") {
            // Covers the parameters alone; the function's own name is found one step further out,
            // by the block that holds it.
            if (const auto p = parameterNamed(ancestor, name)) found = ScalaLocal{.type = p->child("type")};
        } else if (type == "extension_definition") {
            // The extension node is returned in place of the parameter's type, so type stays empty
            // here.
            if (parameterNamed(ancestor, name)) found = ScalaLocal{.extension = ancestor};
        } else if (type == "lambda_expression") {
            found = lambdaParameter(ancestor, name);
        } else if (type == "case_clause") {
            if (const auto pattern = ancestor.child("pattern")) found = inPattern(*pattern, name);
        } else if (type == "for_expression") {
            for (const SyntaxNode& enumerators : SyntaxWalk::fieldChildren(ancestor, "enumerators"))
                for (const SyntaxNode& e : enumerators.namedChildren()) {
                    if (e.type() != "enumerator") continue;
                    const std::vector<SyntaxNode> named = e.namedChildren();
                    // The first named child of an enumerator is taken as its pattern; what follows
                    // it is not searched for binders.
                    if (!named.empty() && inPattern(named.front(), name)) {
                        found = ScalaLocal{};
                        break;
                    }
                }
        }
        if (found) return found;
        // Must follow each step of the climb: the block case compares its statements with the
        // child the climb came through, not with the original node.
        current = ancestor;
    }
    return std::nullopt;
}

}  // namespace tolvan::ScalaLocals
