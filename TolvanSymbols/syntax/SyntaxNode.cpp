/*
 * Answers questions about one syntax node by handing its stored bytes back to tree-sitter as a
 * TSNode and wrapping any node that results together with its tree. Children, parents and previous
 * siblings are looked up first in what a walk kept and lent to this thread, and come from
 * tree-sitter when that has no usable entry. The lent pointer and the field id hints are
 * thread-local, so no lock is taken for them. Nothing here owns a tree, so the SyntaxTree and the
 * lent lists must outlive the calls.
 */
#include "TolvanSymbols/syntax/SyntaxNode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <tree_sitter/api.h>

#include "TolvanSymbols/syntax/CompiledPack.h"
#include "TolvanSymbols/syntax/SourceText.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "TolvanSymbols/syntax/TreeWalk.h"

namespace tolvan {
namespace {

// Copies the bytes rather than casting the pointer, which would break the aliasing rules. It
// relies on Raw and TSNode having the same size, which SyntaxTree.cpp asserts at compile time.
TSNode tsNode(const SyntaxNode::Raw& raw) {
    TSNode node;
    std::memcpy(&node, &raw, sizeof node);
    return node;
}

// Turns tree-sitter's null node into an empty optional, so callers can pass on a lookup's result
// without testing it first.
std::optional<SyntaxNode> wrapped(TSNode node, const SyntaxTree* tree) {
    if (ts_node_is_null(node)) return std::nullopt;
    SyntaxNode::Raw raw;
    std::memcpy(&raw, &node, sizeof raw);
    return SyntaxNode(raw, tree);
}

// Null until a NamedChildrenLent sets it on this thread; another thread asking about the same
// nodes doesn't see it.
thread_local const TolvanNamedChildren* lentNamed = nullptr;

// The slot of a node's named children as a walk kept them; none when no
// walk kept them for its tree, for a leaf, or when they must be listed the long way.
const TolvanNamedSlot* keptNamed(const TSNode& node) {
    const TolvanNamedSlot* slot = tolvan_named_children_find(lentNamed, node);
    return slot != nullptr && !slot->doubtful ? slot : nullptr;
}

// Follows the slot's chain of indexes into the shared children array until kTolvanNone. The slot
// must come from the set lent now, since the indexes mean nothing in another.
template <class Take>
void eachKept(const TolvanNamedSlot& slot, Take&& take) {
    for (std::uint32_t at = slot.first; at != kTolvanNone; at = lentNamed->children[at].next) {
        SyntaxNode::Raw raw;
        std::memcpy(&raw, &lentNamed->children[at].node, sizeof raw);
        take(raw);
    }
}

// The field ids this thread looked up last, by where the name's text
// lies (the readers name fields by literals, asked again and again): one
// comparison of a short name instead of hashing it. The pack's serial and
// the name itself are compared, so a reused address is only a miss.
struct FieldHint {
    std::uint64_t serial = 0;
    std::uint16_t id = 0;
    std::uint8_t size = 0;
    char name[29] = {};
};
thread_local FieldHint fieldHints[64];

// The slot is picked from the address of the name's text, not its content: texts at 0x1000 and
// 0x1200 both give slot 0, and the later lookup overwrites the earlier. A name over 29 bytes
// doesn't fit a hint and goes straight to the pack's table.
std::uint16_t fieldIdOf(const CompiledPack& compiled, std::string_view field) {
    if (field.size() > sizeof FieldHint::name) return compiled.anyFieldId(field);
    FieldHint& hint = fieldHints[(reinterpret_cast<std::uintptr_t>(field.data()) >> 3) & 63];
    if (hint.serial == compiled.serial() && hint.size == field.size() &&
        std::memcmp(hint.name, field.data(), field.size()) == 0)
        return hint.id;
    hint.serial = compiled.serial();
    hint.id = compiled.anyFieldId(field);
    hint.size = static_cast<std::uint8_t>(field.size());
    std::memcpy(hint.name, field.data(), field.size());
    return hint.id;
}

}  // namespace

// Remembers what was lent before, so that lendings can nest; they must end in reverse order, on
// the thread that began them.
NamedChildrenLent::NamedChildrenLent(const void* named) : previous_(lentNamed) {
    lentNamed = static_cast<const TolvanNamedChildren*>(named);
}

NamedChildrenLent::~NamedChildrenLent() { lentNamed = static_cast<const TolvanNamedChildren*>(previous_); }

const std::string& SyntaxNode::type() const { return tree_->compiled()->typeName(ts_node_symbol(tsNode(raw_))); }

// The cut is taken from the tree's own bytes. For script blocks the parser read a blanked copy of
// equal length, so the node's offsets fit both.
std::string SyntaxNode::text() const {
    const TSNode node = tsNode(raw_);
    return cutText(tree_->bytes(), ts_node_start_byte(node), ts_node_end_byte(node));
}

std::int64_t SyntaxNode::startByte() const { return ts_node_start_byte(tsNode(raw_)); }
std::int64_t SyntaxNode::endByte() const { return ts_node_end_byte(tsNode(raw_)); }
std::int64_t SyntaxNode::line() const { return static_cast<std::int64_t>(ts_node_start_point(tsNode(raw_)).row) + 1; }
bool SyntaxNode::isNamed() const { return ts_node_is_named(tsNode(raw_)); }
bool SyntaxNode::hasError() const { return ts_node_has_error(tsNode(raw_)); }

std::optional<SyntaxNode> SyntaxNode::parent() const {
    const TSNode self = tsNode(raw_);
    // A node with children the walk entered names its parent there; asking
    // tree-sitter walks down from the root. A node of no width is left to
    // tree-sitter, whose descent tells such a node's container apart.
    if (const TolvanNamedSlot* slot = tolvan_named_children_find(lentNamed, self);
        slot != nullptr && ts_node_end_byte(self) > ts_node_start_byte(self)) {
        // A kept node without a parent is the top of the walk, so there is nothing to ask
        // tree-sitter for.
        if (slot->parent == kTolvanNone) return std::nullopt;
        return wrapped(lentNamed->slots[slot->parent].node, tree_);
    }
    return wrapped(ts_node_parent(self), tree_);
}

// A field id is a number within one language, so the pack's table is used only when its language
// is the one the node's tree was parsed with.
std::optional<SyntaxNode> SyntaxNode::child(std::string_view field) const {
    const TSNode self = tsNode(raw_);
    // The grammar's lookup by name compares the name with each field's in
    // turn; the compiled pack has them all in a table.
    if (tree_ != nullptr && tree_->compiled() && tree_->compiled()->language() == ts_tree_language(self.tree))
        return wrapped(ts_node_child_by_field_id(self, fieldIdOf(*tree_->compiled(), field)), tree_);
    return wrapped(ts_node_child_by_field_name(self, field.data(), static_cast<std::uint32_t>(field.size())), tree_);
}

// Looks at direct named children only, in source order, not at deeper descendants.
std::optional<SyntaxNode> SyntaxNode::firstChild(const std::string& type) const {
    for (const SyntaxNode& c : namedChildren())
        if (c.type() == type) return c;
    return std::nullopt;
}

std::vector<SyntaxNode> SyntaxNode::children() const { return listed(false); }

std::vector<SyntaxNode> SyntaxNode::namedChildren() const { return listed(true); }

std::vector<SyntaxNode> SyntaxNode::listed(bool named) const {
    const TSNode self = tsNode(raw_);
    std::vector<SyntaxNode> out;
    // Walks keep named children only, so a request for all children goes to tree-sitter.
    if (const TolvanNamedSlot* slot = named ? keptNamed(self) : nullptr) {
        eachKept(*slot, [&](const Raw& raw) { out.emplace_back(raw, tree_); });
        return out;
    }
    const std::uint32_t count = named ? ts_node_named_child_count(self) : ts_node_child_count(self);
    if (count == 0) return out;
    out.reserve(count);
    eachChild(
        named,
        [](void* context, const SyntaxNode& child) {
            static_cast<std::vector<SyntaxNode>*>(context)->push_back(child);
        },
        &out);
    return out;
}

void SyntaxNode::pushNamedChildren(std::vector<SyntaxNode>& stack) const {
    if (const TolvanNamedSlot* slot = keptNamed(tsNode(raw_))) {
        eachKept(*slot, [&](const Raw& raw) { stack.emplace_back(raw, tree_); });
        return;
    }
    eachNamedChild([&stack](const SyntaxNode& c) { stack.push_back(c); });
}

void SyntaxNode::pushNamedChildrenFirstOnTop(std::vector<SyntaxNode>& stack) const {
    const std::size_t mark = stack.size();
    pushNamedChildren(stack);
    // Reverses just the part added here: with x on the stack and children a, b, c it becomes x, c,
    // b, a, so a is popped first and x keeps its place.
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
}

void SyntaxNode::eachChild(bool named, void (*take)(void* context, const SyntaxNode& child), void* context) const {
    if (const TolvanNamedSlot* slot = named ? keptNamed(tsNode(raw_)) : nullptr) {
        eachKept(*slot, [&](const Raw& raw) { take(context, SyntaxNode(raw, tree_)); });
        return;
    }
    // Carries the callback, its context and the tree through the single context pointer. It lives
    // in this frame, so it is valid only until this call returns.
    struct Sink {
        void (*take)(void*, const SyntaxNode&);
        void* context;
        const SyntaxTree* tree;
    } sink{take, context, tree_};
    tolvan_ts_children(
        tsNode(raw_), named,
        [](void* context, TSNode child) {
            const Sink& s = *static_cast<const Sink*>(context);
            SyntaxNode::Raw raw;
            std::memcpy(&raw, &child, sizeof raw);
            s.take(s.context, SyntaxNode(raw, s.tree));
        },
        &sink);
}

// A node doesn't hold its own field, so the parent's children are searched for it. The index
// counts unnamed children too, as ts_node_field_name_for_child expects.
std::optional<std::string> SyntaxNode::fieldName() const {
    const TSNode self = tsNode(raw_);
    const TSNode up = ts_node_parent(self);
    if (ts_node_is_null(up)) return std::nullopt;
    const std::uint32_t count = ts_node_child_count(up);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ts_node_eq(ts_node_child(up, i), self)) continue;
        const char* name = ts_node_field_name_for_child(up, i);
        if (name == nullptr) return std::nullopt;
        return std::string(name);
    }
    return std::nullopt;
}

std::optional<SyntaxNode> SyntaxNode::nextNamedSibling() const {
    return wrapped(ts_node_next_named_sibling(tsNode(raw_)), tree_);
}

std::optional<SyntaxNode> SyntaxNode::previousNamedSibling() const {
    const TSNode self = tsNode(raw_);
    // The named child before this one in its parent's list, as a walk kept
    // them, where tree-sitter would look the parent up from the root first.
    if (const TolvanNamedSlot* own = tolvan_named_children_find(lentNamed, self);
        own != nullptr && own->parent != kTolvanNone && ts_node_end_byte(self) > ts_node_start_byte(self)) {
        const TolvanNamedSlot& up = lentNamed->slots[own->parent];
        if (!up.doubtful) {
            const TSNode* before = nullptr;
            for (std::uint32_t at = up.first; at != kTolvanNone; at = lentNamed->children[at].next) {
                const TSNode& child = lentNamed->children[at].node;
                // For children a, b, c, asking from c gives b, and asking from a gives none. If
                // the node isn't in the list, the loop ends and tree-sitter answers below.
                if (child.id == self.id) return before != nullptr ? wrapped(*before, tree_) : std::nullopt;
                before = &child;
            }
        }
    }
    return wrapped(ts_node_prev_named_sibling(self), tree_);
}

// Starts at the parent, so the node itself is never tested; the nearest match wins.
std::optional<SyntaxNode> SyntaxNode::ancestor(const std::function<bool(const SyntaxNode&)>& predicate) const {
    for (std::optional<SyntaxNode> up = parent(); up; up = up->parent())
        if (predicate(*up)) return up;
    return std::nullopt;
}

void SyntaxNode::walk(const std::function<bool(const SyntaxNode&)>& visitor) const {
    std::vector<SyntaxNode> stack{*this};
    while (!stack.empty()) {
        // Copied before the pop, since a reference into the stack would dangle once it is popped.
        // The explicit stack keeps deep trees from using up the call stack.
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (!visitor(node)) continue;
        node.pushNamedChildren(stack);
    }
}

std::string SyntaxNode::sexp() const {
    char* text = ts_node_string(tsNode(raw_));
    std::string copy = text != nullptr ? text : "";
    // ts_node_string allocates the text with malloc and leaves it to the caller, so it is freed
    // once copied.
    std::free(text);
    return copy;
}

// Nodes are equal only within the same tree-sitter tree; the same place in two parses of one text
// compares unequal.
bool SyntaxNode::operator==(const SyntaxNode& other) const { return ts_node_eq(tsNode(raw_), tsNode(other.raw_)); }

}  // namespace tolvan
