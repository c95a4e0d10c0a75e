/*
 * Turns Python type annotations, given as syntax nodes or plain text, into references to the
 * classes they name, resolved through the file's imports and local classes. Both forms feed one
 * work list: `drain` takes the last item off, and wrappers, unions and quoted annotations push
 * their parts back until names are left, which `nameTypes` and `dottedTypes` resolve. A second
 * group of functions walks a function's own body to find the class calls behind its return values.
 * Nothing is kept between calls except constant name sets and a pattern, and an empty list means
 * that no class was found.
 */
#include "TolvanSymbols/lang/python/PythonAnnotations.h"

#include <algorithm>

#include "TolvanSymbols/lang/python/PythonNames.h"
#include "TolvanSymbols/lang/walks/ScriptPattern.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"

namespace tolvan::PythonAnnotations {
namespace {

// A class of this file is pinned by `file` as well as by module, with `within` false, whereas
// references made through imports set `within` and leave `file` unset.
TypeRef localClassRef(std::string name, const PythonNames& names) {
    return TypeRef{.name = std::move(name), .module = names.module, .exact = true, .within = false, .file = names.path};
}

// One step of the annotation work list: a node, a text still to be split at
// "|", or one piece of such a text.
struct AnnotationWork {
    // Decides the kind of item: when set, the text fields are ignored; when empty, `text` is the
    // work.
    std::optional<SyntaxNode> node;
    std::string text;
    // False for a text that may still hold a union, true once it is a single alternative that
    // `typesOfPiece` can read.
    bool isPiece = false;
    int level = 0;  // wrappers of text annotations around this item
};

// Queues what a bracketed type stands for: `Optional[Foo]` queues Foo, `Repo[Foo]` queues Repo and
// drops its argument, and `list[Foo]` queues nothing, since the value is a list and not a Foo.
void typesOfHead(const SyntaxNode& node, std::vector<AnnotationWork>& work) {
    std::optional<Generic> g = generic(node);
    if (!g) return;
    const std::string headText = g->head.text();
    const std::string_view key = lastDottedPart(headText);
    if (typingWrappers().contains(key)) {
        // Only the first argument of Annotated is a type; the rest is arbitrary metadata that
        // could otherwise be taken for class names.
        if (key == "Annotated" && g->arguments.size() > 1)
            g->arguments.erase(g->arguments.begin() + 1, g->arguments.end());
        // The list is worked from its end, so pushing in reverse makes the arguments come off in
        // source order.
        for (auto it = g->arguments.rbegin(); it != g->arguments.rend(); ++it) work.push_back({*it, {}});
    } else if (!builtinTypeNames().contains(key)) {
        work.push_back({g->head, {}});
    }
}

// Text counterpart of `typesOfHead`. It has no head node to queue, so a class name is resolved
// straight into `out`; only the arguments of wrappers go back on the work list.
void typesOfPiece(std::string_view piece, int level, const PythonNames& names, const std::optional<TypeRef>& selfType,
                  std::vector<AnnotationWork>& work, std::vector<TypeRef>& out) {
    piece = trimmedBlanks(piece);
    const std::size_t open = piece.find('[');
    if (open != std::string_view::npos && piece.ends_with(']')) {
        const std::string_view head = trimmedBlanks(piece.substr(0, open));
        // Drops the outer brackets: in `Foo[int]`, `open` is 3 and the size 8, so 8 - 3 - 2 = 3
        // characters from index 4 give `int`.
        const std::string_view inner = piece.substr(open + 1, piece.size() - open - 2);
        const std::string_view key = lastDottedPart(head);
        if (typingWrappers().contains(key)) {
            // Each level copies its inner text again, so the limit bounds the work on deeply
            // nested wrappers. A wrapper at the limit adds no types, while its siblings are still
            // read.
            if (level >= kMaxTextWrapperLevels) return;
            std::vector<std::string> parts = splitTopLevel(inner, ',');
            if (key == "Annotated" && parts.size() > 1) parts.resize(1);
            // The arguments go back as unsplit text, not as pieces, because each may hold a union
            // of its own, as in `Optional[A | B]`.
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                work.push_back({std::nullopt, std::move(*it), false, level + 1});
        } else if (!builtinTypeNames().contains(key)) {
            const std::vector<TypeRef> found = dottedTypes(head, names, selfType);
            out.insert(out.end(), found.begin(), found.end());
        }
        return;
    }
    // An empty piece, a quoted name or a number fails this test and adds nothing.
    if (isTypeName(piece)) {
        const std::vector<TypeRef> found = dottedTypes(piece, names, selfType);
        out.insert(out.end(), found.begin(), found.end());
    }
}

// Pieces of a text annotation go on the work list last-first, so they come
// off it in order.
void pushTextAnnotation(std::string_view text, int level, std::vector<AnnotationWork>& work) {
    // Only bars outside brackets split: `A | Optional[B | C]` gives two pieces here, and the inner
    // bar is split later, when the wrapper's argument comes off the list.
    std::vector<std::string> pieces = splitTopLevel(text, '|');
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        work.push_back({std::nullopt, std::move(*it), true, level});
}

// Works depth first on an explicit stack, so deep nesting in an annotation does not use up the
// call stack. Types come out in source order, and a class named twice is listed twice.
std::vector<TypeRef> drain(std::vector<AnnotationWork> work, const PythonNames& names,
                           const std::optional<TypeRef>& selfType) {
    std::vector<TypeRef> out;
    while (!work.empty()) {
        AnnotationWork item = std::move(work.back());
        work.pop_back();
        if (!item.node) {
            if (item.isPiece) typesOfPiece(item.text, item.level, names, selfType, work, out);
            else pushTextAnnotation(item.text, item.level, work);
            continue;
        }
        const SyntaxNode& node = *item.node;
        const std::string& type = node.type();
        // These nodes only group other types, and `A | B` parses as a binary operator, so their
        // children simply take their place.
        if (type == "type" || type == "parenthesized_expression" || type == "binary_operator" || type == "union_type") {
            const std::vector<SyntaxNode> children = node.namedChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it) work.push_back({*it, {}});
        } else if (type == "identifier") {
            const std::vector<TypeRef> found = nameTypes(node.text(), names, selfType);
            out.insert(out.end(), found.begin(), found.end());
        } else if (type == "attribute") {
            const std::vector<TypeRef> found = dottedTypes(node.text(), names, selfType);
            out.insert(out.end(), found.begin(), found.end());
        } else if (type == "string") {
            std::string content;
            // Taking only the content children keeps the quotes out of the text, which would
            // otherwise fail the name test.
            for (const SyntaxNode& c : node.namedChildren())
                if (c.type() == "string_content") content += c.text();
            // The level starts at 0 for each string node. Text items never turn back into nodes,
            // so the count grows only inside one string.
            pushTextAnnotation(content, 0, work);
        } else if (type == "generic_type" || type == "subscript") {
            typesOfHead(node, work);
        }
    }
    return out;
}

}  // namespace

// Wrappers that are looked through to their arguments. Callers test the last dotted part, so
// `Optional` and `typing.Optional` match alike. `Type[Foo]` thereby yields Foo itself, with no
// distinction between class and instance.
const NameSet& typingWrappers() {
    static const NameSet set = {"Optional", "Union",     "Type",     "type",        "ClassVar",
                                "Final",    "Annotated", "Required", "NotRequired", "ReadOnly"};
    return set;
}

// Names that yield no class reference, and whose bracketed arguments are not searched either. The
// lookups test this set before the imports, so a name listed here stays unresolved even if the
// file imports or defines a class so called.
const NameSet& builtinTypeNames() {
    static const NameSet set = {"list",
                                "dict",
                                "set",
                                "frozenset",
                                "tuple",
                                "List",
                                "Dict",
                                "Set",
                                "FrozenSet",
                                "Tuple",
                                "Iterable",
                                "Iterator",
                                "Sequence",
                                "MutableSequence",
                                "Mapping",
                                "MutableMapping",
                                "Collection",
                                "Container",
                                "Callable",
                                "Generator",
                                "AsyncGenerator",
                                "AsyncIterator",
                                "AsyncIterable",
                                "Awaitable",
                                "Coroutine",
                                "Literal",
                                "Any",
                                "None",
                                "int",
                                "str",
                                "bool",
                                "float",
                                "bytes",
                                "complex",
                                "object",
                                "TypeVar",
                                "Generic",
                                "Protocol",
                                "DefaultDict",
                                "OrderedDict",
                                "Counter",
                                "Deque",
                                "deque",
                                "defaultdict",
                                "TypeAlias",
                                "Never",
                                "NoReturn",
                                "LiteralString",
                                "Unpack",
                                "Concatenate",
                                "ParamSpec",
                                "TypeGuard",
                                "TypeIs",
                                "AbstractSet",
                                "KeysView",
                                "ValuesView",
                                "ItemsView"};
    return set;
}

const NameSet& functionTypes() {
    static const NameSet set = {"function_definition", "lambda"};
    return set;
}

// Nodes with a scope of their own. `eachOwnNode` does not enter them, so adding or removing a type
// here changes which returns and assignments count as a function's own.
const NameSet& scopeTypes() {
    static const NameSet set = {"function_definition", "lambda",
                                "class_definition",    "list_comprehension",
                                "set_comprehension",   "dictionary_comprehension",
                                "generator_expression"};
    return set;
}

const NameSet& bindingListTypes() {
    static const NameSet set = {"parameters",         "typed_parameter",          "lambda_parameters",
                                "list_splat_pattern", "dictionary_splat_pattern", "global_statement",
                                "nonlocal_statement"};
    return set;
}

// Strips spaces and tabs but not line breaks. The result is a view into the caller's text and must
// not outlive it.
std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Accepts `Impl` and `models.Impl`, but nothing with brackets, quotes or inner blanks. Empty
// parts, as in `a..b`, pass; the functions that split at dots skip them.
bool isTypeName(std::string_view piece) {
    static const ScriptPattern pattern("^[A-Za-z_][\\w.]*$");
    return pattern.found(piece);
}

// For `typing.Optional` the first dot is at 6, so `last` is `typing` and `start` 7; then no dot is
// left, `min` gives the size 15, and `last` becomes `Optional`. A trailing dot leaves the part
// before it, and an empty text gives an empty view.
std::string_view lastDottedPart(std::string_view head) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= head.size()) {
        const std::size_t dot = std::min(head.find('.', start), head.size());
        if (dot > start) last = head.substr(start, dot - start);
        start = dot + 1;
    }
    return last;
}

// Brings the two shapes in which `X[Y]` may parse to one form. The head is the `value` field, or
// else the first named child.
std::optional<Generic> generic(const SyntaxNode& node) {
    if (node.type() != "generic_type" && node.type() != "subscript") return std::nullopt;
    std::optional<SyntaxNode> head = node.child("value");
    const std::vector<SyntaxNode> children = node.namedChildren();
    if (!head && !children.empty()) head = children.front();
    if (!head) return std::nullopt;
    Generic g{*head, {}};
    if (node.type() == "subscript") {
        // The field can hold several children, as in `Dict[str, Foo]`; the test for named nodes
        // leaves out punctuation.
        for (const SyntaxNode& c : SyntaxWalk::fieldChildren(node, "subscript"))
            if (c.isNamed()) g.arguments.push_back(c);
    } else if (const auto parameters = node.firstChild("type_parameter")) {
        g.arguments = parameters->namedChildren();
    }
    return g;
}

// Imports are looked up before local classes, so an imported name wins when both exist. A name in
// neither gives none, not a guessed reference.
std::optional<TypeRef> typeRef(std::string_view name, const PythonNames& names) {
    if (const auto it = names.imports.find(std::string(name)); it != names.imports.end())
        return TypeRef{.name = it->second.name,
                       .module = it->second.module.path,
                       .exact = it->second.module.exact,
                       .within = true};
    if (names.local.contains(std::string(name))) return localClassRef(std::string(name), names);
    return std::nullopt;
}

// Takes the nearest class around the node, passing through any functions between, so a node in a
// method's nested function still finds the method's class. A class without a name node gives none.
std::optional<std::pair<SyntaxNode, TypeRef>> enclosingClass(const SyntaxNode& node, const PythonNames& names) {
    std::optional<SyntaxNode> cls;
    for (const SyntaxNode& up : SyntaxWalk::ancestors(node))
        if (up.type() == "class_definition") {
            cls = up;
            break;
        }
    if (!cls) return std::nullopt;
    const std::optional<SyntaxNode> name = cls->child("name");
    if (!name) return std::nullopt;
    return std::pair{*cls, localClassRef(name->text(), names)};
}

// None means that the node is no `super` call, while an empty list means that it is one whose
// class is unknown. The type given is the class whose parent is meant, not the parent, so a caller
// must go on to its bases.
std::optional<std::vector<TypeRef>> superTypes(const SyntaxNode& node, const PythonNames& names) {
    if (node.type() != "call") return std::nullopt;
    const std::optional<SyntaxNode> function = node.child("function");
    if (!function || function->text() != "super") return std::nullopt;
    if (const auto arguments = node.child("arguments")) {
        const std::vector<SyntaxNode> list = arguments->namedChildren();
        // In `super(Foo, self)` the first argument names the class. If it cannot be resolved, the
        // enclosing class is used instead.
        if (!list.empty() && list.front().type() == "identifier")
            if (auto explicitClass = typeRef(list.front().text(), names)) return std::vector<TypeRef>{*explicitClass};
    }
    if (auto cls = enclosingClass(node, names)) return std::vector<TypeRef>{std::move(cls->second)};
    return std::vector<TypeRef>{};
}

std::vector<TypeRef> nameTypes(std::string_view name, const PythonNames& names,
                               const std::optional<TypeRef>& selfType) {
    // Self is tested first because it depends on where the annotation stands and not on the
    // imports. Without a `selfType` it yields nothing.
    if (name == "Self") return selfType ? std::vector<TypeRef>{*selfType} : std::vector<TypeRef>{};
    if (builtinTypeNames().contains(name)) return {};
    if (auto ref = typeRef(name, names)) return {std::move(*ref)};
    return {};
}

// Resolves a dotted name by taking the first part as a module or import, the middle parts as path
// steps and the last as the class. The reference is built from the text alone, with no check that
// the module defines such a class.
std::vector<TypeRef> dottedTypes(std::string_view text, const PythonNames& names,
                                 const std::optional<TypeRef>& selfType) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        if (dot > start) {
            const std::string_view part = trimmedBlanks(text.substr(start, dot - start));
            parts.push_back(part);
        }
        start = dot + 1;
    }
    if (parts.empty()) return {};
    if (parts.size() == 1) return nameTypes(parts.front(), names, selfType);
    const std::string_view last = parts.back();
    if (builtinTypeNames().contains(last) || typingWrappers().contains(last)) return {};

    PythonModulePath base;
    if (const auto m = names.modules.find(std::string(parts.front())); m != names.modules.end()) {
        base = m->second;
    } else if (const auto i = names.imports.find(std::string(parts.front())); i != names.imports.end()) {
        // An imported name may itself be a module: after `from pkg import models`, with module
        // path `pkg`, `models.Impl` gets the base path `pkg/models`.
        base.path = i->second.module.path.empty() ? i->second.name : i->second.module.path + "/" + i->second.name;
        base.exact = i->second.module.exact;
    } else {
        // A first part that is neither module nor import ends the lookup, so `Outer.Inner` with a
        // class Outer of this file gives nothing.
        return {};
    }
    // Starts after the first part, already in `base`, and stops before the last, the class:
    // `models.user.Impl` appends only `user`.
    for (std::size_t k = 1; k + 1 < parts.size(); ++k)
        base.path = base.path.empty() ? std::string(parts[k]) : base.path + "/" + std::string(parts[k]);
    // `typing.Self` (`t.Self`, `typing_extensions.Self`) is the class the
    // annotation stands in, as the bare name is.
    if (last == "Self" && (base.path == "typing" || base.path == "typing_extensions"))
        return selfType ? std::vector<TypeRef>{*selfType} : std::vector<TypeRef>{};
    return {TypeRef{.name = std::string(last), .module = base.path, .exact = base.exact, .within = true}};
}

std::vector<TypeRef> annotationTypes(const SyntaxNode& node, const PythonNames& names,
                                     const std::optional<TypeRef>& selfType) {
    return drain({AnnotationWork{node, {}}}, names, selfType);
}

std::vector<TypeRef> annotationTypes(std::string_view text, const PythonNames& names,
                                     const std::optional<TypeRef>& selfType) {
    return drain({AnnotationWork{std::nullopt, std::string(text)}}, names, selfType);
}

namespace {

// Into goes on to the node's children, Past skips them but continues with the rest of the body,
// and Stop ends the whole walk.
enum class Walk { Into, Past, Stop };

// Each node of a function's own body: what nested functions and classes
// hold is theirs. `visit` says whether the walk goes into the node, past it
// or no further.
void eachOwnNode(const SyntaxNode& definition, const std::function<Walk(const SyntaxNode&)>& visit) {
    const std::optional<SyntaxNode> body = definition.child("body");
    if (!body) return;
    std::vector<SyntaxNode> stack{*body};
    while (!stack.empty()) {
        // A copy, not a reference: the pop removes the element, and pushing children may move the
        // stack's storage.
        const SyntaxNode node = stack.back();
        stack.pop_back();
        // Tested before `visit`, so a visitor never sees a nested scope. The body itself is tested
        // too: a lambda whose body is a comprehension yields no nodes.
        if (scopeTypes().contains(node.type())) continue;
        const Walk walk = visit(node);
        if (walk == Walk::Stop) return;
        if (walk == Walk::Into) node.pushNamedChildren(stack);
    }
}

}  // namespace

// The visitor returns true to go on and false to stop after this return. It gets an empty list for
// a bare `return`.
void eachReturn(const SyntaxNode& definition, const std::function<bool(const std::vector<SyntaxNode>&)>& visit) {
    eachOwnNode(definition, [&visit](const SyntaxNode& node) {
        if (node.type() != "return_statement") return Walk::Into;
        return visit(node.namedChildren()) ? Walk::Past : Walk::Stop;
    });
}

namespace {

// The class a call of a CapWords name makes (`Impl(x)`, `models.Impl()`).
void appendCalledClass(const SyntaxNode& value, const PythonNames& names, std::vector<TypeRef>& out) {
    if (value.type() != "call") return;
    const std::optional<SyntaxNode> callee = value.child("function");
    if (!callee || (callee->type() != "identifier" && callee->type() != "attribute")) return;
    const std::string text = callee->text();
    const std::string_view last = lastDottedPart(text);
    // By convention a capital first letter in the last part marks a class, so `models.Impl()`
    // counts and `models.make()` does not. The empty test must come before `front()`.
    if (!isTypeName(text) || last.empty() || last.front() < 'A' || last.front() > 'Z') return;
    // No `selfType` is passed, so `Self()` adds nothing. Classes already in `out` are skipped,
    // since several returns often make the same one.
    for (TypeRef& ref : dottedTypes(text, names, std::nullopt))
        if (std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(std::move(ref));
}

// The calls of CapWords names that the function's own body assigns to
// `name` (`obj = Impl()` before `return obj`).
void appendAssignedClasses(const SyntaxNode& definition, const std::string& name, const PythonNames& names,
                           std::vector<TypeRef>& out) {
    // Order and branches are not considered: every matching assignment in the body counts, so `obj
    // = A()` in one branch and `obj = B()` in the other give both classes.
    eachOwnNode(definition, [&](const SyntaxNode& node) {
        if (node.type() != "assignment") return Walk::Into;
        const std::optional<SyntaxNode> left = node.child("left");
        const std::optional<SyntaxNode> right = node.child("right");
        // `right` is absent for a bare declaration such as `obj: Impl`, which therefore adds
        // nothing.
        if (left && right && left->type() == "identifier" && left->text() == name)
            appendCalledClass(*right, names, out);
        return Walk::Past;
    });
}

}  // namespace

// Collects the classes over all returns of the body. A return of anything but a name or a class
// call adds nothing and does not cancel what other returns gave.
std::vector<TypeRef> returnedInstances(const SyntaxNode& definition, const PythonNames& names) {
    std::vector<TypeRef> out;
    eachReturn(definition, [&](const std::vector<SyntaxNode>& values) {
        if (values.size() != 1) return true;
        if (values.front().type() == "identifier") appendAssignedClasses(definition, values.front().text(), names, out);
        else appendCalledClass(values.front(), names, out);
        return true;
    });
    return out;
}

// Splitting `str, Dict[a, b]` at commas gives `str` and ` Dict[a, b]`, blanks kept, so callers
// trim. Empty text gives one empty piece, never an empty list.
std::vector<std::string> splitTopLevel(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::string current;
    int depth = 0;
    for (const char c : text) {
        if (c == '[' || c == '(') ++depth;
        else if (c == ']' || c == ')') --depth;
        // Separators inside brackets are kept as text. An unmatched closing bracket takes the
        // depth below 0, and splitting stops until an opening one brings it back.
        if (c == separator && depth == 0) {
            pieces.push_back(std::move(current));
            // A moved-from string has unspecified contents, so it must be cleared before the next
            // piece is built in it.
            current.clear();
        } else {
            current += c;
        }
    }
    pieces.push_back(std::move(current));
    return pieces;
}

}  // namespace tolvan::PythonAnnotations
