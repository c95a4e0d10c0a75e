/*
 * Turns a Scala expression node into references to the types its value may have. typeOf picks a
 * rule by node kind; identifiers, selections and calls go to their own methods, which recurse into
 * it with a growing depth. A name is tried as a local first, then as a member reachable without a
 * receiver, and only then as a type or object, so nearer bindings shadow farther ones. The typer
 * answers the questions about declared types and members, and an empty list means the type is
 * unknown.
 */
#include "TolvanSymbols/lang/scala/ScalaExpressions.h"

#include "TolvanSymbols/lang/scala/ScalaLocals.h"
#include "TolvanSymbols/lang/scala/ScalaNames.h"
#include "TolvanSymbols/lang/scala/ScalaScope.h"
#include "TolvanSymbols/lang/scala/ScalaTyper.h"

namespace tolvan {
namespace {

namespace SN = ScalaNames;

// A module key ending in `$` marks the object side of a name; dropping those leaves what can be
// constructed. A reference without a module is kept.
std::vector<TypeRef> classesAmong(const std::vector<TypeRef>& refs) {
    std::vector<TypeRef> out;
    for (const TypeRef& r : refs)
        if (!r.module || !r.module->ends_with('$')) out.push_back(r);
    return out;
}

// The result type of these calls is their type argument, so `x.asInstanceOf[Foo]` and
// `summon[Foo]` both give Foo.
bool isCastLike(const std::string& name) { return name == "asInstanceOf" || name == "summon" || name == "implicitly"; }

}  // namespace

// The first source that applies wins: the type around an extension, then the written type, then
// the initial value. A written type that yields no name falls through to the value, which is typed
// one level deeper so that definitions referring to each other come to an end.
std::vector<TypeRef> ScalaExpressions::localTypes(const ScalaLocal& local, int depth, bool valueTypes) {
    if (local.extension) return typer_.selfType(*local.extension);
    if (local.type)
        if (const auto written = SN::typeName(local.type)) return typer_.types(*written, *local.type, false);
    if (local.value && valueTypes) return typeOf(*local.value, depth + 1);
    return {};
}

std::vector<TypeRef> ScalaExpressions::identifierType(const SyntaxNode& identifier, int depth) {
    const std::string name = identifier.text();
    if (name == "this") {
        const std::vector<SyntaxNode> enclosing = ScalaScope::enclosingTypes(identifier);
        return enclosing.empty() ? std::vector<TypeRef>{} : typer_.selfType(enclosing.front());
    }
    if (name == "super") return {};
    // A local settles the name even when its own type stays unknown; going on would give the type
    // of an outer declaration it hides.
    if (const auto bound = ScalaLocals::local(name, identifier)) {
        if (bound->isType) return typer_.types(name, identifier, true);
        return localTypes(*bound, depth, true);
    }
    if (const auto bare = typer_.resolveBareName(name, identifier)) return typer_.memberTypes(name, bare->receivers);
    return typer_.types(name, identifier, true);
}

std::vector<TypeRef> ScalaExpressions::fieldType(const SyntaxNode& selection, int depth) {
    const std::optional<SyntaxNode> value = selection.child("value");
    const std::optional<SyntaxNode> field = selection.child("field");
    if (!value || !field) return {};
    if (value->type() == "identifier" && value->text() == "super") return {};
    const std::string member = field->text();
    const std::vector<TypeRef> receivers = typeOf(*value, depth + 1);
    // Once the receiver has types, the member must come from them: an empty result here is final
    // and is not retried as a package path.
    if (!receivers.empty()) {
        std::vector<TypeRef> found = typer_.memberTypes(member, receivers);
        if (!found.empty()) return found;
        // No receiver records the member, so it may be something declared inside one, such as an
        // enum case. The first receiver with an answer decides.
        for (const TypeRef& r : receivers) {
            const auto [build, key] = SN::splitModule(r.module.value_or(""));
            found = typer_.variants(member, SN::nestedKey(key, r.name), build, true);
            if (!found.empty()) return found;
        }
        return {};
    }
    const std::optional<std::string> dotted = SN::dottedName(selection);
    if (!dotted) return {};
    const std::vector<std::string> parts = SN::splitDots(*dotted);
    if (parts.empty()) return {};
    const std::string& first = parts.front();
    // The untyped receiver may be a package, as in `a.b.C`. That reading is allowed only when `a`
    // is not a local, a bare member or a type, since each of these would hide the package.
    if (ScalaLocals::local(first, selection) || typer_.resolveBareName(first, selection) ||
        !typer_.types(first, selection, true).empty())
        return {};
    return typer_.qualifiedTypes(parts, typer_.scope().build, true);
}

std::vector<TypeRef> ScalaExpressions::typeOf(const SyntaxNode& expression, int depth) {
    // Depths 0 to 9 are typed. This check ends chains such as `val a = b` with `val b = a`,
    // because each hop through an initial value adds one.
    if (depth > kMaxDepth) return {};
    const std::string& type = expression.type();
    if (type == "identifier") return identifierType(expression, depth);
    if (type == "field_expression") return fieldType(expression, depth);
    if (type == "call_expression") {
        const std::optional<SyntaxNode> function = expression.child("function");
        return function ? typeOfCall(*function, depth) : std::vector<TypeRef>{};
    }
    if (type == "generic_function") {
        const std::optional<SyntaxNode> function = expression.child("function");
        if (!function) return {};
        std::string called = function->text();
        if (function->type() == "field_expression")
            if (const auto field = function->child("field")) called = field->text();
        if (isCastLike(called))
            if (const auto arguments = expression.child("type_arguments")) {
                const std::vector<SyntaxNode> named = arguments->namedChildren();
                if (!named.empty())
                    if (const auto written = SN::typeName(named.front()))
                        return typer_.types(*written, expression, false);
            }
        // Other type arguments do not change the answer: `f[Int]` is typed as plain `f`.
        return typeOf(*function, depth + 1);
    }
    if (type == "instance_expression") {
        for (const SyntaxNode& c : expression.namedChildren()) {
            // In `new Foo(1) { ... }` the constructed type is the first child that is neither the
            // arguments nor the body.
            if (c.type() == "arguments" || c.type() == "template_body") continue;
            const std::optional<std::string> written = SN::typeName(c);
            return written ? typer_.types(*written, expression, false) : std::vector<TypeRef>{};
        }
        return {};
    }
    if (type == "parenthesized_expression") {
        const std::vector<SyntaxNode> named = expression.namedChildren();
        return named.empty() ? std::vector<TypeRef>{} : typeOf(named.front(), depth + 1);
    }
    if (type == "ascription_expression") {
        // The grammar leaves the ascribed type without a field: it is the
        // last named child.
        std::optional<SyntaxNode> written = expression.child("type");
        if (!written) {
            const std::vector<SyntaxNode> named = expression.namedChildren();
            // With fewer than two children, the last one would be the expression itself and not a
            // type.
            if (named.size() >= 2) written = named.back();
        }
        const std::optional<std::string> name = SN::typeName(written);
        return name ? typer_.types(*name, expression, false) : std::vector<TypeRef>{};
    }
    if (type == "block" || type == "indented_block") {
        const std::vector<SyntaxNode> named = expression.namedChildren();
        // The value of a block is its last expression, so trailing comments are stepped over. A
        // block ending in a definition gives an empty list.
        for (auto it = named.rbegin(); it != named.rend(); ++it)
            if (it->type() != "comment" && it->type() != "block_comment") return typeOf(*it, depth + 1);
        return {};
    }
    return {};
}

// Gives the type of calling `function`, not of the function as a value. A local `def f: Foo` makes
// `f()` a Foo, while with `val f: Foo` the call has the result of Foo's apply.
std::vector<TypeRef> ScalaExpressions::typeOfCall(const SyntaxNode& function, int depth) {
    if (function.type() == "identifier") {
        const std::string name = function.text();
        if (const auto bound = ScalaLocals::local(name, function)) {
            if (bound->isType) return typeOfConstruction(name, function);
            const std::vector<TypeRef> types = localTypes(*bound, depth, true);
            // Calling a value calls its apply method.
            return bound->isFunction ? types : typer_.memberTypes("apply", types);
        }
        if (const auto bare = typer_.resolveBareName(name, function)) return typer_.memberTypes(name, bare->receivers);
        return typeOfConstruction(name, function);
    }
    if (function.type() == "field_expression")
        if (const auto dotted = SN::dottedName(function)) {
            const std::string first = SN::splitDots(*dotted).front();
            // A dotted callee such as `a.b.Foo` is read as a construction only if `a` is not bound
            // nearer; otherwise it is a member call, typed below through its receiver.
            if (!ScalaLocals::local(first, function) && !typer_.resolveBareName(first, function)) {
                const std::vector<TypeRef> classes = classesAmong(typer_.types(*dotted, function, false));
                if (!classes.empty()) return constructed(classes);
            }
        }
    return typeOf(function, depth + 1);
}

std::vector<TypeRef> ScalaExpressions::typeOfConstruction(const std::string& name, const SyntaxNode& at) {
    const std::vector<TypeRef> classes = classesAmong(typer_.types(name, at, false));
    if (!classes.empty()) return constructed(classes);
    // No class has this name, but an object with an apply method can still be called like one.
    const std::vector<TypeRef> objects = typer_.types(name, at, true);
    return objects.empty() ? std::vector<TypeRef>{} : typer_.memberTypes("apply", objects);
}

// An apply recorded in the companion decides the type, as it may return something other than the
// class; without one the classes themselves are the result. The companion of a class in module
// `b|p` is looked up in `b|p$`.
std::vector<TypeRef> ScalaExpressions::constructed(const std::vector<TypeRef>& classes) {
    std::vector<TypeRef> companions;
    for (const TypeRef& c : classes)
        companions.push_back(TypeRef{.name = c.name,
                                     .module = c.module.value_or("") + "$",
                                     .exact = true,
                                     .within = false,
                                     .caseSensitive = true});
    std::vector<TypeRef> made = typer_.memberTypes("apply", companions);
    return made.empty() ? classes : made;
}

}  // namespace tolvan
