#pragma once
// The classes a Python value holds rather than is: the elements of a list,
// set, iterator or generator, the keys and values of a dictionary, the parts
// of a tuple. Each is a type reference whose name carries, after the class's
// own name, the steps from the value to it: "Item[]" an element met when the
// value is walked, "Item[v]" a dictionary's value, "Item[1]" a tuple's second
// part, "Item[v][]" an element of a dictionary's value. A name with steps
// names no declared class, so such a reference never answers a member
// lookup by mistake; the steps are taken off as a loop walks the value or a
// target unpacks it. Pure functions.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct PythonNames;

namespace PythonContainers {

// Annotations nest containers a few levels deep; deeper ones are left
// unread, so a pathological annotation costs no more than this many steps.
constexpr std::size_t kMaxSteps = 8;

// What a written annotation holds, as references with steps; never a
// reference without steps (those are what the annotation itself is).
std::vector<TypeRef> containedTypes(const SyntaxNode& annotation, const PythonNames& names,
                                    const std::optional<TypeRef>& selfType);

// What an annotation says a value is (PythonAnnotations::annotationTypes)
// followed by what it holds.
std::vector<TypeRef> declaredTypes(const SyntaxNode& annotation, const PythonNames& names,
                                   const std::optional<TypeRef>& selfType);

// The references without steps: the classes a value is.
std::vector<TypeRef> plain(const std::vector<TypeRef>& types);
// What walking the value gives: its elements, or any part of a tuple.
std::vector<TypeRef> elements(const std::vector<TypeRef>& types);
// The part at `index` of each value a target unpacks.
std::vector<TypeRef> part(const std::vector<TypeRef>& types, std::size_t index);
// The value again, as the element of a sequence (what `sorted(x)` gives for
// the elements `x` yields), or as the part `index` of each element
// (`enumerate` and `zip` pair elements up).
std::vector<TypeRef> asElements(const std::vector<TypeRef>& elementTypes);
std::vector<TypeRef> asElementParts(const std::vector<TypeRef>& elementTypes, std::size_t index);
// What a dictionary's `items()`, `values()` or `keys()` gives; empty for any
// other method name.
std::vector<TypeRef> mappingView(std::string_view method, const std::vector<TypeRef>& types);

}  // namespace PythonContainers
}  // namespace tolvan
