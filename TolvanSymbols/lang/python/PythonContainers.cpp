/*
 * Tracks what containers hold by writing the way to it into the type's name: `dict[str,
 * list[User]]` gives `User[v][]`, the mapping's value and then an element of it. One half reads
 * annotations, as syntax nodes or as text inside quotes, through a single work list and emits such
 * stepped references. The other half takes or adds steps at the front when a value is walked,
 * unpacked or wrapped. Both halves rely on the same step notation, so a change to it has to be
 * made in both.
 */
#include "TolvanSymbols/lang/python/PythonContainers.h"

#include <algorithm>
#include <string>

#include "TolvanSymbols/lang/python/PythonAnnotations.h"

namespace tolvan::PythonContainers {
namespace {

namespace A = PythonAnnotations;

// The step to what walking a container gives: list elements, but also the keys of a mapping.
constexpr std::string_view kElement = "[]";
// The step to a mapping's value. It is kept apart from the element step so that walking a dict
// does not yield its values.
constexpr std::string_view kValue = "[v]";

// How a container's arguments stand to what walking it gives.
enum class Shape {
    Elements,  // list[X], Iterator[X], Generator[X, ...]: X is each element
    Mapping,   // dict[K, V]: walking gives the keys, the values are apart
    Items,     // ItemsView[K, V]: each element is a (K, V) pair
    Tuple,     // tuple[A, B] one part each, tuple[X, ...] elements
};

// Expects the last part of a dotted name, so `collections.abc.Iterator` has to arrive as
// `Iterator`. For a name without a shape the callers do not look into the arguments.
std::optional<Shape> shapeOf(std::string_view head) {
    static const A::NameSet elements = {"list",          "List",
                                        "set",           "Set",
                                        "frozenset",     "FrozenSet",
                                        "AbstractSet",   "MutableSet",
                                        "Sequence",      "MutableSequence",
                                        "Collection",    "Reversible",
                                        "Iterable",      "Iterator",
                                        "AsyncIterable", "AsyncIterator",
                                        "Generator",     "AsyncGenerator",
                                        "Deque",         "deque",
                                        "KeysView",      "ValuesView",
                                        "Counter"};
    static const A::NameSet mappings = {"dict",        "Dict",        "Mapping",     "MutableMapping",
                                        "DefaultDict", "defaultdict", "OrderedDict", "ChainMap"};
    if (elements.contains(head)) return Shape::Elements;
    if (mappings.contains(head)) return Shape::Mapping;
    if (head == "ItemsView") return Shape::Items;
    if (head == "tuple" || head == "Tuple") return Shape::Tuple;
    return std::nullopt;
}

// Each step has exactly one opening bracket, so counting those gives the nesting depth.
std::size_t stepCount(std::string_view steps) {
    return static_cast<std::size_t>(std::count(steps.begin(), steps.end(), '['));
}

// The steps begin at the first bracket: `User[v][]` gives `[v][]`, and a plain `User` gives an
// empty view. The view points into `ref.name`, so the reference must outlive it unchanged.
std::string_view stepsOf(const TypeRef& ref) {
    const std::size_t open = ref.name.find('[');
    return open == std::string::npos ? std::string_view() : std::string_view(ref.name).substr(open);
}

std::string_view baseOf(const TypeRef& ref) {
    return std::string_view(ref.name).substr(0, ref.name.size() - stepsOf(ref).size());
}

// The outermost step with its brackets: `[v][]` gives `[v]`. Empty steps give an empty view, which
// callers take as "not a container".
std::string_view firstStep(std::string_view steps) {
    const std::size_t close = steps.find(']');
    return close == std::string_view::npos ? std::string_view() : steps.substr(0, close + 1);
}

// True for a numbered tuple part such as `[0]` or `[12]`. The size test keeps out `[]`, for which
// the digit check would hold with nothing to look at.
bool isPartStep(std::string_view step) {
    return step.size() > 2 &&
           std::all_of(step.begin() + 1, step.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

// Copies the whole reference and changes only its name, so the module and the other fields still
// identify the same class.
TypeRef withSteps(const TypeRef& ref, std::string_view base, std::string_view steps) {
    TypeRef out = ref;
    out.name = std::string(base) + std::string(steps);
    return out;
}

// Keeps the order of first appearance; a plain search is used, with no set beside the list.
void appendOnce(std::vector<TypeRef>& into, TypeRef ref) {
    if (std::find(into.begin(), into.end(), ref) == into.end()) into.push_back(std::move(ref));
}

// Each reference whose steps begin with one `accepted` step, less that step
// and with `prefix` put in its place.
template <typename Accept>
std::vector<TypeRef> rewritten(const std::vector<TypeRef>& types, const Accept& accepted, std::string_view prefix) {
    std::vector<TypeRef> out;
    for (const TypeRef& t : types) {
        const std::string_view steps = stepsOf(t);
        const std::string_view step = firstStep(steps);
        // A plain reference has no step to take off, so it disappears from the result instead of
        // passing through.
        if (step.empty() || !accepted(step)) continue;
        // Taking `[]` off `User[][0]` with an empty prefix leaves `User[0]`: the steps behind the
        // first one are kept as they are.
        appendOnce(out, withSteps(t, baseOf(t), std::string(prefix) + std::string(steps.substr(step.size()))));
    }
    return out;
}

std::string partStep(std::size_t index) { return "[" + std::to_string(index) + "]"; }

// One step of the work list: an annotation node, a text still to be split
// at "|", or one piece of such a text, with the steps that lead to it.
struct Work {
    // When set, this item is a syntax node and the text is not used; otherwise `isPiece` tells
    // whether the text has been split at "|" yet.
    std::optional<SyntaxNode> node;
    std::string text;
    bool isPiece = false;
    // The steps from the outermost annotation down to this item, empty while no container has been
    // entered.
    std::string steps;
    // How many brackets have been entered inside quoted text; syntax nodes pass it on unchanged.
    int level = 0;
};

// The arguments of a container, each with the steps from the container to
// it, in order.
template <typename Argument>
std::vector<std::pair<Argument, std::string>> shapedArguments(Shape shape, const std::vector<Argument>& arguments,
                                                              bool endsInEllipsis) {
    std::vector<std::pair<Argument, std::string>> out;
    if (arguments.empty()) return out;
    switch (shape) {
        // Further arguments are ignored, so `Generator[X, S, R]` contributes only X.
        case Shape::Elements: out.emplace_back(arguments[0], std::string(kElement)); break;
        case Shape::Mapping:
            out.emplace_back(arguments[0], std::string(kElement));
            if (arguments.size() > 1) out.emplace_back(arguments[1], std::string(kValue));
            break;
        case Shape::Items:
            // Two steps at once: `ItemsView[str, User]` puts `str` under `[][0]` and `User` under
            // `[][1]`, first an element and then a part of the pair.
            out.emplace_back(arguments[0], std::string(kElement) + partStep(0));
            if (arguments.size() > 1) out.emplace_back(arguments[1], std::string(kElement) + partStep(1));
            break;
        case Shape::Tuple:
            // Only the exact form `tuple[X, ...]` means any number of X.
            if (endsInEllipsis && arguments.size() == 2) {
                out.emplace_back(arguments[0], std::string(kElement));
                break;
            }
            // `tuple[A, B]` gives A the step `[0]` and B the step `[1]`.
            for (std::size_t i = 0; i < arguments.size(); ++i) out.emplace_back(arguments[i], partStep(i));
            break;
    }
    return out;
}

void appendStepped(const std::vector<TypeRef>& found, const std::string& steps, std::vector<TypeRef>& out) {
    for (const TypeRef& t : found) appendOnce(out, withSteps(t, t.name, steps));
}

// Handles one syntax node, either emitting references or pushing what lies inside it with the
// steps extended.
void visitNode(const Work& item, const PythonNames& names, const std::optional<TypeRef>& selfType,
               std::vector<Work>& work, std::vector<TypeRef>& out) {
    const SyntaxNode& node = *item.node;
    const std::string& type = node.type();
    if (type == "type" || type == "parenthesized_expression" || type == "binary_operator" || type == "union_type") {
        const std::vector<SyntaxNode> children = node.namedChildren();
        // Pushed in reverse because the work list is popped from the back, so that results come
        // out in source order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            work.push_back({*it, {}, false, item.steps, item.level});
    } else if (type == "identifier" || type == "attribute") {
        // A name outside any container is not emitted, since this walk reports only what
        // containers hold.
        if (!item.steps.empty())
            appendStepped(type == "identifier" ? A::nameTypes(node.text(), names, selfType)
                                               : A::dottedTypes(node.text(), names, selfType),
                          item.steps, out);
    } else if (type == "string") {
        std::string content;
        // A quoted annotation is joined to one text and goes back on the list unsplit, so that a
        // "|" inside it is handled like any other.
        for (const SyntaxNode& c : node.namedChildren())
            if (c.type() == "string_content") content += c.text();
        work.push_back({std::nullopt, std::move(content), false, item.steps, item.level});
    } else if (std::optional<A::Generic> g = A::generic(node)) {
        const std::string head = g->head.text();
        const std::string_view key = A::lastDottedPart(head);
        // A wrapper adds no step: its arguments are read as if they stood in its place.
        if (A::typingWrappers().contains(key)) {
            // Only the first argument of `Annotated` is a type; the rest is metadata and must not
            // be read as one.
            if (key == "Annotated" && g->arguments.size() > 1)
                g->arguments.erase(g->arguments.begin() + 1, g->arguments.end());
            for (auto it = g->arguments.rbegin(); it != g->arguments.rend(); ++it)
                work.push_back({*it, {}, false, item.steps, item.level});
            return;
        }
        const std::optional<Shape> shape = shapeOf(key);
        // A container that would exceed the step limit is dropped with all it holds, not cut to a
        // shorter path that would name the wrong place.
        if (!shape || stepCount(item.steps) >= kMaxSteps) return;
        const bool ellipsis = !g->arguments.empty() && g->arguments.back().text() == "...";
        auto shaped = shapedArguments(*shape, g->arguments, ellipsis);
        for (auto it = shaped.rbegin(); it != shaped.rend(); ++it)
            work.push_back({it->first, {}, false, item.steps + it->second, item.level});
    }
}

// The counterpart of visitNode for quoted text, where brackets and commas have to be found by
// hand.
void visitPiece(const Work& item, const PythonNames& names, const std::optional<TypeRef>& selfType,
                std::vector<Work>& work, std::vector<TypeRef>& out) {
    const std::string_view piece = A::trimmedBlanks(item.text);
    const std::size_t open = piece.find('[');
    if (open == std::string_view::npos || !piece.ends_with(']')) {
        // Without a closing bracket at the end the piece is tried as a dotted name, and text that
        // is not a type name is ignored.
        if (!item.steps.empty() && A::isTypeName(piece))
            appendStepped(A::dottedTypes(piece, names, selfType), item.steps, out);
        return;
    }
    // Bounds how deep nested brackets in a text are followed, separately from the step limit,
    // because wrappers add levels but no steps.
    if (item.level >= A::kMaxTextWrapperLevels) return;
    const std::string_view key = A::lastDottedPart(A::trimmedBlanks(piece.substr(0, open)));
    // Takes what lies between the outer brackets: in `list[User]` the bracket is at 4 and the
    // length is 10, which leaves four characters. Splitting only at the top level keeps `tuple[A,
    // B]` whole inside `dict[str, tuple[A, B]]`.
    std::vector<std::string> arguments = A::splitTopLevel(piece.substr(open + 1, piece.size() - open - 2), ',');
    for (std::string& a : arguments) a = std::string(A::trimmedBlanks(a));
    if (A::typingWrappers().contains(key)) {
        if (key == "Annotated" && arguments.size() > 1) arguments.resize(1);
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
            work.push_back({std::nullopt, std::move(*it), false, item.steps, item.level + 1});
        return;
    }
    const std::optional<Shape> shape = shapeOf(key);
    if (!shape || stepCount(item.steps) >= kMaxSteps) return;
    const bool ellipsis = !arguments.empty() && arguments.back() == "...";
    auto shaped = shapedArguments(*shape, arguments, ellipsis);
    // Arguments go back as unsplit text, since each may be a union of its own, as in `list[A |
    // B]`.
    for (auto it = shaped.rbegin(); it != shaped.rend(); ++it)
        work.push_back({std::nullopt, std::move(it->first), false, item.steps + it->second, item.level + 1});
}

std::vector<TypeRef> drain(std::vector<Work> work, const PythonNames& names, const std::optional<TypeRef>& selfType) {
    std::vector<TypeRef> out;
    while (!work.empty()) {
        // Moved out before the visit, because a visit pushes onto the same vector and may move its
        // storage.
        Work item = std::move(work.back());
        work.pop_back();
        if (item.node) {
            visitNode(item, names, selfType, work, out);
        } else if (item.isPiece) {
            visitPiece(item, names, selfType, work, out);
        } else {
            std::vector<std::string> pieces = A::splitTopLevel(item.text, '|');
            for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
                work.push_back({std::nullopt, std::move(*it), true, item.steps, item.level});
        }
    }
    return out;
}

}  // namespace

std::vector<TypeRef> containedTypes(const SyntaxNode& annotation, const PythonNames& names,
                                    const std::optional<TypeRef>& selfType) {
    return drain({Work{annotation, {}, false, {}, 0}}, names, selfType);
}

std::vector<TypeRef> declaredTypes(const SyntaxNode& annotation, const PythonNames& names,
                                   const std::optional<TypeRef>& selfType) {
    std::vector<TypeRef> out = A::annotationTypes(annotation, names, selfType);
    // What the annotation itself names comes first, then the stepped references for its contents,
    // without repeats.
    for (TypeRef& t : containedTypes(annotation, names, selfType)) appendOnce(out, std::move(t));
    return out;
}

// Keeps only what the value itself is and drops the references that tell what it contains.
std::vector<TypeRef> plain(const std::vector<TypeRef>& types) {
    std::vector<TypeRef> out;
    for (const TypeRef& t : types)
        if (stepsOf(t).empty()) out.push_back(t);
    return out;
}

// Walking a tuple gives any of its parts, so numbered steps count as elements too: `A[0]` and
// `B[1]` give A and B. A mapping's `[v]` entries drop out.
std::vector<TypeRef> elements(const std::vector<TypeRef>& types) {
    return rewritten(
        types, [](std::string_view step) { return step == kElement || isPartStep(step); }, "");
}

// The type at one position of an unpacked value. An `[]` step fits each index, as with a list; of
// `A[0]` and `B[1]`, index 1 gives B alone.
std::vector<TypeRef> part(const std::vector<TypeRef>& types, std::size_t index) {
    const std::string wanted = partStep(index);
    return rewritten(
        types, [&](std::string_view step) { return step == kElement || step == wanted; }, "");
}

// Wraps types as the elements of a new container, so `User[0]` becomes `User[][0]`. A type already
// at the step limit is left out.
std::vector<TypeRef> asElements(const std::vector<TypeRef>& elementTypes) {
    std::vector<TypeRef> out;
    for (const TypeRef& t : elementTypes) {
        const std::string_view steps = stepsOf(t);
        if (stepCount(steps) < kMaxSteps)
            appendOnce(out, withSteps(t, baseOf(t), std::string(kElement) + std::string(steps)));
    }
    return out;
}

std::vector<TypeRef> asElementParts(const std::vector<TypeRef>& elementTypes, std::size_t index) {
    std::vector<TypeRef> out;
    for (const TypeRef& t : elementTypes) {
        const std::string_view steps = stepsOf(t);
        // Two steps are added here, so one more must be free than in asElements for the result to
        // stay within the limit.
        if (stepCount(steps) + 1 < kMaxSteps)
            appendOnce(out, withSteps(t, baseOf(t), std::string(kElement) + partStep(index) + std::string(steps)));
    }
    return out;
}

// Turns the facts of a mapping into those of the view its method returns. With K under `[]` and V
// under `[v]`, `keys` gives `K[]`, `values` gives `V[]`, and `items` gives `K[][0]` and `V[][1]`.
// Any other method gives nothing.
std::vector<TypeRef> mappingView(std::string_view method, const std::vector<TypeRef>& types) {
    const auto is = [](std::string_view wanted) { return [wanted](std::string_view step) { return step == wanted; }; };
    // Putting the same step back still has an effect: it filters out the entries of the values.
    if (method == "keys") return rewritten(types, is(kElement), kElement);
    if (method == "values") return rewritten(types, is(kValue), kElement);
    if (method != "items") return {};
    std::vector<TypeRef> out = rewritten(types, is(kElement), std::string(kElement) + partStep(0));
    for (TypeRef& t : rewritten(types, is(kValue), std::string(kElement) + partStep(1))) appendOnce(out, std::move(t));
    return out;
}

}  // namespace tolvan::PythonContainers
