/*
 * Works out which classes a Python expression's value may have by going from the expression back
 * to whatever gives it a type. `types` picks a handler by node kind, and the handlers call it
 * again one level deeper for the parts they depend on, such as a call's receiver or an assigned
 * value. Names are tried as local bindings before they are taken as names of the file, and an
 * attribute's owner is tried as a module before it is typed as a value. Questions about members,
 * classes and declared returns go through the shared `lookup_`. An empty list means that nothing
 * is known.
 */
#include "TolvanSymbols/lang/python/PythonTyper.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "TolvanSymbols/lang/python/PythonAnnotations.h"
#include "TolvanSymbols/lang/python/PythonBindings.h"
#include "TolvanSymbols/lang/python/PythonContainers.h"

namespace tolvan {
namespace {

// Keeps the order of first appearance, so a class reached through several owners or hits is listed
// once, at its earliest place.
void appendOnce(std::vector<TypeRef>& into, const std::vector<TypeRef>& more) {
    for (const TypeRef& t : more)
        if (std::find(into.begin(), into.end(), t) == into.end()) into.push_back(t);
}

// An empty base must not leave a leading slash: "" and "sub" give "sub", while "pkg" and "sub"
// give "pkg/sub".
std::string joinedModule(const std::string& base, const std::string& name) {
    return base.empty() ? name : base + "/" + name;
}

// The built-ins whose call gives the elements of its first argument again
// (`enumerate` and `zip` paired up).
bool handsOnElements(std::string_view name) {
    // The transparent comparator lets a string_view be looked up without building a std::string
    // for each call.
    static const std::set<std::string, std::less<>> kElementsKept = {"sorted", "reversed", "list", "tuple", "iter"};
    return name == "enumerate" || name == "zip" || kElementsKept.contains(name);
}

}  // namespace

TypeRef PythonTyper::moduleMember(const std::string& name, const PythonModulePath& module) const {
    return TypeRef{.name = name, .module = module.path, .exact = module.exact, .within = true};
}

std::vector<TypeRef> PythonTyper::types(const SyntaxNode& node, int depth) {
    // The depth limit is what ends the recursion, so bindings that lead back to one another cannot
    // loop. A handler that types a further node has to pass `depth + 1` for this to hold.
    if (depth > kMaxDepth) return {};
    const std::string& type = node.type();
    if (type == "identifier") return identifierTypes(node, depth);
    if (type == "attribute") return attributeTypes(node, depth);
    if (type == "call") return callTypes(node, depth);
    if (type == "parenthesized_expression" || type == "await") {
        const std::vector<SyntaxNode> children = node.namedChildren();
        return children.empty() ? std::vector<TypeRef>{} : types(children.front(), depth + 1);
    }
    return {};
}

std::vector<TypeRef> PythonTyper::identifierTypes(const SyntaxNode& node, int depth) {
    // The order here is the scoping rule: the `self` case first, then a local binding, and only
    // then a name known to the whole file. Once a binding is found, the last step is not reached,
    // even if the binding yields no type, because the local name hides the outer one.
    if (auto self = PythonBindings::selfType(node, names_)) return {std::move(*self)};
    const std::string text = node.text();
    if (const auto binding = PythonBindings::of(text, node)) {
        // A written annotation wins over the assigned value: for `x: Base = Derived()` the answer
        // comes from `Base`, and the call is not typed.
        if (binding->type) {
            const auto cls = PythonAnnotations::enclosingClass(*binding->type, names_);
            return PythonContainers::declaredTypes(*binding->type, names_,
                                                   cls ? std::optional<TypeRef>(cls->second) : std::nullopt);
        }
        if (binding->value) return types(*binding->value, depth + 1);
        if (binding->entered) return enteredTypes(*binding->entered, binding->asynchronous, depth);
        if (binding->walked) return loopTypes(*binding->walked, binding->parts, binding->asynchronous, depth);
        return {};
    }
    if (auto ref = PythonAnnotations::typeRef(text, names_)) return {std::move(*ref)};
    return {};
}

std::vector<TypeRef> PythonTyper::enteredTypes(const SyntaxNode& manager, bool asynchronous, int depth) {
    const std::vector<TypeRef> managers = types(manager, depth + 1);
    if (managers.empty()) return {};
    std::vector<TypeRef> out;
    for (const auto& hit : lookup_.members(asynchronous ? "__aenter__" : "__enter__", managers, false, true))
        if (hit.second.kind == SymbolKind::Method) appendOnce(out, hit.second.type);
    return out;
}

std::vector<TypeRef> PythonTyper::loopTypes(const SyntaxNode& walked, const std::vector<std::size_t>& parts,
                                            bool asynchronous, int depth) {
    std::vector<TypeRef> out = elementTypes(types(walked, depth + 1), asynchronous);
    // Each index narrows the result of the one before, counting from zero. With parts {1, 0} the
    // second part of the element is taken first, and then the first part of that.
    for (const std::size_t index : parts) out = PythonContainers::part(out, index);
    return out;
}

std::vector<TypeRef> PythonTyper::elementTypes(const std::vector<TypeRef>& types, bool asynchronous) {
    std::vector<TypeRef> out = PythonContainers::elements(types);
    // Types written as containers have already given their elements above. The plain classes are
    // asked for their iteration method, whose return type is itself something to iterate, so its
    // elements are taken and not the iterator type.
    const std::vector<TypeRef> classes = PythonContainers::plain(types);
    if (classes.empty()) return out;
    for (const auto& hit : lookup_.members(asynchronous ? "__aiter__" : "__iter__", classes, false, true))
        if (hit.second.kind == SymbolKind::Method) appendOnce(out, PythonContainers::elements(hit.second.type));
    return out;
}

// Shares `handsOnElements` with `builtinCallTypes`, so a built-in added to that helper is covered
// in both places.
bool PythonTyper::readsArguments(std::string_view callee) { return callee == "super" || handsOnElements(callee); }

std::vector<TypeRef> PythonTyper::builtinCallTypes(const std::string& name, const SyntaxNode& call, int depth) {
    if (!handsOnElements(name)) return {};
    std::vector<SyntaxNode> arguments;
    if (const auto list = call.child("arguments"))
        for (const SyntaxNode& a : list->namedChildren()) {
            // Arguments are matched by position, and after a splat the positions are unknown. In
            // `zip(a, *rest, b)` only `a` is kept, as nothing tells which part of the pair `b`
            // would fill.
            if (a.type() == "keyword_argument" || a.type() == "list_splat" || a.type() == "dictionary_splat") break;
            arguments.push_back(a);
        }
    if (arguments.empty()) return {};
    const auto elementsOf = [&](const SyntaxNode& argument) { return elementTypes(types(argument, depth + 1), false); };
    // The element goes in as part 1 because part 0 of what `enumerate` yields is the counter. For
    // `for i, row in enumerate(rows)`, the target `row` has index 1 and so gets the element type
    // of `rows`.
    if (name == "enumerate") return PythonContainers::asElementParts(elementsOf(arguments.front()), 1);
    if (name != "zip") return PythonContainers::asElements(elementsOf(arguments.front()));
    std::vector<TypeRef> out;
    // Argument i fills part i of each tuple, so in `for a, b in zip(xs, ys)` the name `b` (index
    // 1) reads the elements of `ys`.
    for (std::size_t i = 0; i < arguments.size(); ++i)
        appendOnce(out, PythonContainers::asElementParts(elementsOf(arguments[i]), i));
    return out;
}

std::vector<TypeRef> PythonTyper::calledTypes(const TypeRef& member) {
    // The class test comes first because calling a class makes an instance of it. Only a member
    // that is no class is asked for its declared returns, and an empty answer there leaves the
    // member itself as the result.
    if (lookup_.denotesClass(member)) return {member};
    std::vector<TypeRef> returns = lookup_.functionReturns(member);
    return returns.empty() ? std::vector<TypeRef>{member} : returns;
}

std::vector<TypeRef> PythonTyper::attributeTypes(const SyntaxNode& node, int depth) {
    const std::optional<SyntaxNode> object = node.child("object");
    const std::optional<SyntaxNode> attribute = node.child("attribute");
    if (!object || !attribute) return {};
    const std::string name = attribute->text();
    // A member of a module is returned as a reference by name, without asking whether a class or a
    // function stands behind it. Callers that need the difference settle it later through
    // `calledTypes` or the lookup.
    if (const auto module = modulePath(*object)) return {moduleMember(name, *module)};
    std::vector<TypeRef> out;
    // `super()` has no type that `types` could give, so it is handled before the object is typed.
    // The lookup then skips the own class, whose override would otherwise answer first.
    if (const auto supers = PythonAnnotations::superTypes(*object, names_)) {
        for (const auto& hit : lookup_.members(name, *supers, true, true))
            out.insert(out.end(), hit.second.type.begin(), hit.second.type.end());
        return out;
    }
    const std::vector<TypeRef> owners = types(*object, depth + 1);
    // An attribute set from a call (`self.w = make_writer()`) is recorded
    // with what was called: a module's function stands for what it returns.
    for (const auto& hit : lookup_.members(name, owners, false, true))
        for (const TypeRef& held : hit.second.type) appendOnce(out, calledTypes(held));
    return out;
}

std::vector<TypeRef> PythonTyper::callTypes(const SyntaxNode& node, int depth) {
    const std::optional<SyntaxNode> function = node.child("function");
    if (!function) return {};
    if (function->type() == "identifier") {
        const std::string name = function->text();
        // A local binding decides the call alone: when it gives nothing, the result stays empty
        // and neither the file's names nor the built-ins are tried, since the binding hides them.
        if (const auto binding = PythonBindings::of(name, *function)) {
            // A value annotated with a class (a Protocol with `__call__` as
            // often as not) is called through that class's `__call__`.
            if (!binding->function && binding->type && !namesClassObject(*binding->type))
                return calledInstanceTypes(identifierTypes(*function, depth + 1));
            // What remains here is a bound name that is no function and has no annotation usable
            // through `__call__`, such as one annotated `type[X]`.
            if (!binding->function) return {};
            if (const std::optional<SyntaxNode> annotation = binding->function->child("return_type"))
                return PythonContainers::declaredTypes(*annotation, names_, std::nullopt);
            return PythonAnnotations::returnedInstances(*binding->function, names_);
        }
        if (auto ref = PythonAnnotations::typeRef(name, names_)) {
            if (lookup_.denotesClass(*ref)) return {*ref};
            return lookup_.functionReturns(*ref);
        }
        // Reached only when the file neither binds nor knows the name, so a file's own `sorted` or
        // `zip` takes the place of the built-in.
        return builtinCallTypes(name, node, depth);
    }
    if (function->type() != "attribute") return {};
    const std::optional<SyntaxNode> object = function->child("object");
    const std::optional<SyntaxNode> attribute = function->child("attribute");
    if (!object || !attribute) return {};
    const std::string name = attribute->text();
    if (const auto module = modulePath(*object)) return calledTypes(moduleMember(name, *module));
    std::vector<TypeRef> owners;
    bool skippingOwn = false;
    if (auto supers = PythonAnnotations::superTypes(*object, names_)) {
        owners = std::move(*supers);
        skippingOwn = true;
    } else {
        owners = types(*object, depth + 1);
    }
    if (owners.empty()) return {};
    std::vector<TypeRef> out;
    std::vector<TypeRef> called;  // the values an attribute holds, called
    // Methods and held values are kept apart because calling them differs: a method's recorded
    // type is already what it returns, while an attribute's type is the object that is then
    // called.
    for (const auto& hit : lookup_.members(name, owners, skippingOwn, true)) {
        if (hit.second.kind == SymbolKind::Method) appendOnce(out, hit.second.type);
        else appendOnce(called, hit.second.type);
    }
    // Held values count only if no method gave a type. For `self.handler(x)` with an attribute
    // `handler` of class `Handler`, the result is the return type of `Handler.__call__`.
    if (out.empty() && !called.empty()) appendOnce(out, calledInstanceTypes(called));
    appendOnce(out, PythonContainers::mappingView(name, owners));
    return out;
}

std::vector<TypeRef> PythonTyper::calledInstanceTypes(const std::vector<TypeRef>& instances) {
    std::vector<TypeRef> out;
    if (instances.empty()) return out;
    for (const auto& hit : lookup_.members("__call__", PythonContainers::plain(instances), false, true))
        if (hit.second.kind == SymbolKind::Method) appendOnce(out, hit.second.type);
    return out;
}

// `type[X]` (also `Type[X]`, `typing.Type[X]`) names the class object,
// whose call makes an X rather than calling an X.
bool PythonTyper::namesClassObject(const SyntaxNode& annotation) {
    // Only the outermost name counts. `typing.Type[X]` is cut at the bracket to `typing.Type` and
    // at the last dot to `Type`, which matches; `list[type[X]]` is cut to `list`, which does not.
    const std::string text = annotation.text();
    const std::size_t bracket = text.find('[');
    if (bracket == std::string::npos) return false;
    std::string head = text.substr(0, bracket);
    if (const std::size_t dot = head.rfind('.'); dot != std::string::npos) head = head.substr(dot + 1);
    return head == "type" || head == "Type";
}

std::optional<PythonModulePath> PythonTyper::modulePath(const SyntaxNode& node) {
    // An attribute chain of any length is unwound into a list first, so its
    // length costs no stack.
    std::vector<std::string> attributes;  // innermost last
    SyntaxNode base = node;
    while (base.type() == "attribute") {
        // No real package nests this deep; a longer chain is no module, and
        // each step would copy an ever longer path.
        if (attributes.size() >= kMaxModuleParts) return std::nullopt;
        const std::optional<SyntaxNode> object = base.child("object");
        const std::optional<SyntaxNode> attribute = base.child("attribute");
        if (!object || !attribute) return std::nullopt;
        attributes.push_back(attribute->text());
        base = *object;
    }
    if (base.type() != "identifier") return std::nullopt;

    const std::string name = base.text();
    // A local binding hides a module of the same name, so `json.x` below a local `json = load()`
    // must be typed as a value.
    if (PythonBindings::of(name, base)) return std::nullopt;
    std::optional<PythonModulePath> module;
    if (const auto m = names_.modules.find(name); m != names_.modules.end()) {
        module = m->second;
    } else {
        const auto i = names_.imports.find(name);
        if (i == names_.imports.end() || names_.local.contains(name)) return std::nullopt;
        const PythonImport& imported = i->second;
        // With `from pkg import Item`, a known class ends the search here and the caller types the
        // name as a value. An imported name that is no known class is taken as a submodule, so
        // `from pkg import sub` gives `pkg/sub`.
        if (lookup_.denotesClass(moduleMember(imported.name, imported.module))) return std::nullopt;
        module = PythonModulePath{joinedModule(imported.module.path, imported.name), imported.module.exact};
    }
    // The list runs from the last attribute to the first, so it is read backwards to extend the
    // path from the left. In `pkg.sub.Item.make` the object `pkg.sub.Item` reaches the class
    // `Item`, which makes the whole chain no module and lets it be typed as a class instead.
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
        if (lookup_.denotesClass(moduleMember(*it, *module))) return std::nullopt;
        module = PythonModulePath{joinedModule(module->path, *it), module->exact};
    }
    return module;
}

}  // namespace tolvan
