/*
 * Reads Rust type nodes for the typing code. typeTargets walks a type with an explicit stack and
 * hands the names it meets to RustNames, replacing a generic parameter by what bounds finds for
 * it. bounds and typeParameters both climb from a node through its ancestors, so a type node must
 * still sit in its tree for the lookup to work. No state is kept between calls beyond the constant
 * wrapper list.
 */
#include "TolvanSymbols/lang/rust/RustTypeExpressions.h"

#include "TolvanSymbols/lang/walks/SyntaxWalk.h"

namespace tolvan::RustTypeExpressions {
namespace {

// An absent child gives an empty list, so callers can loop over an optional node without a check.
std::vector<SyntaxNode> rustNamedOf(const std::optional<SyntaxNode>& node) {
    return node ? node->namedChildren() : std::vector<SyntaxNode>{};
}

// Reads the bounds written at this one node, inline ones first and then those of its where clause.
// For `fn f<T: A>(x: T) where T: B` and the name T it gives A, then B. A predicate counts only if
// its whole left side is the name, so `Vec<T>: C` adds nothing for T.
std::vector<SyntaxNode> rustBoundsAt(const SyntaxNode& at, const std::string& name) {
    std::vector<SyntaxNode> found;
    for (const SyntaxNode& p : rustNamedOf(at.child("type_parameters"))) {
        const std::optional<SyntaxNode> n = p.child("name");
        if (!n || n->text() != name) continue;
        for (const SyntaxNode& b : rustNamedOf(p.child("bounds"))) found.push_back(b);
    }
    for (const SyntaxNode& w : at.namedChildren()) {
        if (w.type() != "where_clause") continue;
        for (const SyntaxNode& predicate : w.namedChildren()) {
            if (predicate.type() != "where_predicate") continue;
            const std::optional<SyntaxNode> left = predicate.child("left");
            if (!left || left->text() != name) continue;
            for (const SyntaxNode& b : rustNamedOf(predicate.child("bounds"))) found.push_back(b);
        }
    }
    return found;
}

}  // namespace

const std::set<std::string, std::less<>>& wrapperTypes() {
    static const std::set<std::string, std::less<>> names = {
        "Box", "Arc", "Rc",           "Option",     "Result",          "RefCell",          "Cell", "Mutex", "RwLock",
        "Cow", "Pin", "ManuallyDrop", "MutexGuard", "RwLockReadGuard", "RwLockWriteGuard", "Ref",  "RefMut"};
    return names;
}

// An absent type gives an empty result, and so does a name that RustNames can't place.
std::vector<RustTarget> typeTargets(const std::optional<SyntaxNode>& type, const RustNames& names,
                                    const std::string& module, const std::optional<RustTarget>& self,
                                    const Parameters& parameters) {
    // Work items are nodes, or the end of a parameter's expansion: while a
    // parameter's bounds are being read, the parameter gives nothing, so a
    // bound that names its own parameter (T: T, A: B + B: A) ends.
    struct Item {
        std::optional<SyntaxNode> node;
        // Set only on an end marker, which has no node.
        std::string expanded;
    };
    std::vector<RustTarget> out;
    std::set<std::string> expanding;
    std::vector<Item> stack;
    if (type) stack.push_back({type, {}});
    // Pushed in reverse because the stack pops the last item first; this keeps the results in
    // source order.
    const auto pushAll = [&stack](const std::vector<SyntaxNode>& nodes) {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) stack.push_back({*it, {}});
    };
    while (!stack.empty()) {
        Item item = std::move(stack.back());
        stack.pop_back();
        if (!item.node) {
            expanding.erase(item.expanded);
            continue;
        }
        const SyntaxNode node = *item.node;
        const std::string& kind = node.type();
        if (kind == "type_identifier") {
            const std::string text = node.text();
            if (text == "Self") {
                if (self) out.push_back(*self);
            } else if (parameters.contains(text)) {
                if (expanding.contains(text)) continue;
                expanding.insert(text);
                // The marker goes below the bounds, so it is popped after all of them and whatever
                // they expand to. For T: A + B the stack holds, from the top, A, B, end of T.
                // Later uses of T in the same type can then be expanded again.
                stack.push_back({std::nullopt, text});
                pushAll(bounds(text, node));
            } else if (std::optional<RustTarget> t = names.target(text, module)) {
                out.push_back(std::move(*t));
            }
        } else if (kind == "scoped_type_identifier") {
            const std::vector<std::string> segments = RustNames::segments(node);
            // A path such as `Self::Item` names something inside the self type, so it must not be
            // taken for the self type itself.
            if (!segments.empty() && segments.front() == "Self") continue;
            if (std::optional<RustTarget> t = names.target(segments, module)) out.push_back(std::move(*t));
        } else if (kind == "reference_type" || kind == "pointer_type") {
            if (const std::optional<SyntaxNode> inner = node.child("type")) stack.push_back({inner, {}});
        } else if (kind == "generic_type") {
            const std::optional<SyntaxNode> inner = node.child("type");
            if (!inner) continue;
            std::string wrapper;
            // For a path such as `std::sync::Arc<Foo>` the last segment decides whether this is a
            // wrapper.
            if (inner->type() == "scoped_type_identifier") {
                const std::optional<SyntaxNode> name = inner->child("name");
                wrapper = name ? name->text() : std::string();
            } else {
                wrapper = inner->text();
            }
            std::optional<SyntaxNode> argument;
            // The first argument that is not a lifetime stands for the wrapper: `Cow<'a, Foo>`
            // gives Foo, `Result<Foo, E>` gives Foo and drops E, and `Option<Box<Foo>>` gets there
            // in two rounds. `Vec<Foo>` is no wrapper here and gives Vec.
            if (wrapperTypes().contains(wrapper))
                for (const SyntaxNode& a : rustNamedOf(node.child("type_arguments")))
                    if (a.type() != "lifetime") {
                        argument = a;
                        break;
                    }
            stack.push_back({argument ? argument : inner, {}});
        } else if (kind == "dynamic_type" || kind == "abstract_type") {
            if (const std::optional<SyntaxNode> inner = node.child("trait")) stack.push_back({inner, {}});
        } else if (kind == "bounded_type") {
            pushAll(node.namedChildren());
        }
    }
    return out;
}

// Peels generics, references and pointers until a name is left, so `&Foo<T>` gives Foo. Unlike
// typeTargets it does not look through wrappers: `Box<Foo>` gives Box, the type such an impl is
// written for. Tuples, slices and other unnamed types give nothing.
std::optional<std::pair<std::vector<std::string>, SyntaxNode>> typePath(const std::optional<SyntaxNode>& type) {
    std::optional<SyntaxNode> node = type;
    while (node) {
        const std::string& kind = node->type();
        if (kind == "type_identifier" || kind == "scoped_type_identifier")
            return std::make_pair(RustNames::segments(*node), *node);
        if (kind != "generic_type" && kind != "reference_type" && kind != "pointer_type") return std::nullopt;
        node = node->child("type");
    }
    return std::nullopt;
}

// Outer and inner scopes go into one set, so a method sees the parameters of its impl as well.
Parameters typeParameters(const SyntaxNode& node) {
    Parameters out;
    std::vector<SyntaxNode> chain{node};
    const std::vector<SyntaxNode> above = SyntaxWalk::ancestors(node);
    chain.insert(chain.end(), above.begin(), above.end());
    for (const SyntaxNode& at : chain) {
        for (const SyntaxNode& p : rustNamedOf(at.child("type_parameters"))) {
            // Lifetimes and const parameters name no type.
            if (p.type() != "type_parameter") continue;
            std::optional<SyntaxNode> name = p.child("name");
            // The name is looked for under two fields and then as the first named child; a
            // parameter with none of these is skipped.
            if (!name) name = p.child("left");
            if (!name) {
                const std::vector<SyntaxNode> children = p.namedChildren();
                if (!children.empty()) name = children.front();
            }
            if (name) out.insert(name->text());
        }
    }
    return out;
}

// The climb stops at the first node that bounds the name, and bounds from different levels are not
// merged. A level that declares the name without bounds does not stop it.
std::vector<SyntaxNode> bounds(const std::string& name, const SyntaxNode& from) {
    std::vector<SyntaxNode> chain{from};
    const std::vector<SyntaxNode> above = SyntaxWalk::ancestors(from);
    chain.insert(chain.end(), above.begin(), above.end());
    for (const SyntaxNode& at : chain) {
        std::vector<SyntaxNode> found = rustBoundsAt(at, name);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace tolvan::RustTypeExpressions
