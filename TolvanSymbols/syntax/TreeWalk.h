#pragma once
// A walk over a syntax tree's visible nodes, and a node's children in one
// pass, that step with tree-sitter's own child iterator; built into the
// library's unit. It names tree-sitter's nodes by value, so it includes
// tree_sitter/api.h: include it only from sources, never from a header.

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

// The named children of the nodes one whole walk went through, each node's
// as ts_node_named_child numbers them, kept so the reads of the same tree
// that list them again follow a few links instead of stepping through every
// child: an entry per named child, linked from its parent's slot, and an
// open table of slots by node, each naming its node's parent too. Reused from tree to tree; the slots of an
// earlier tree are told apart by their stamp.
typedef struct {
    TSNode node;
    uint32_t next;  // the next named child of the same parent, or kTolvanNone
} TolvanNamedChild;
typedef struct {
    TSNode node;      // the node that has children
    uint32_t parent;  // the slot of its visible parent, or kTolvanNone for the root
    uint32_t first;   // its first named child, or kTolvanNone
    uint32_t last;
    uint32_t stamp;
    bool doubtful;  // a visible node without a name stands among its children: list them the long way
} TolvanNamedSlot;
typedef struct TolvanNamedChildren {
    const TSTree* tree;  // the tree walked; none when nothing is kept
    TolvanNamedChild* children;
    uint32_t size;
    uint32_t capacity;
    TolvanNamedSlot* slots;
    uint32_t slot_mask;  // the slots' count less one, a power of two less one
    uint32_t stamp;
} TolvanNamedChildren;

enum { kTolvanNone = 0xFFFFFFFFu };

static inline uint32_t tolvan_named_slot_hash(const void* id) { return (uint32_t)(((uintptr_t)id >> 3) * 2654435761u); }

// The slot of a node of the walked tree that has children; none for a leaf
// or a node of another tree.
static inline const TolvanNamedSlot* tolvan_named_children_find(const TolvanNamedChildren* self, TSNode node) {
    if (self == NULL || self->tree == NULL || self->tree != node.tree) return NULL;
    for (uint32_t at = tolvan_named_slot_hash(node.id) & self->slot_mask;; at = (at + 1) & self->slot_mask) {
        const TolvanNamedSlot* slot = &self->slots[at];
        if (slot->stamp != self->stamp) return NULL;
        if (slot->node.id == node.id) return slot;
    }
}

// Gives back what `self` holds.
void tolvan_named_children_free(TolvanNamedChildren* self);

// Called with a visible node below the walk's root, in the order of the
// tree, and its visible ancestors from the root on (`count` of them).
typedef void (*TolvanVisit)(void* context, TSNode node, const TSNode* ancestors, uint32_t count);

// The function bodies a walk passes over, for a grammar whose definitions
// inside one count for nothing: below a node whose symbol `functions` marks
// (a table of `function_count` flags by symbol), its child in field `body`,
// unless that child is of a wanted kind itself or one of the `keep_count`
// byte offsets of `keep` (in order) lies within it.
typedef struct {
    const uint8_t* functions;
    uint32_t function_count;
    TSFieldId body;
    const uint32_t* keep;
    uint32_t keep_count;
} TolvanBodySkip;

// Visits the nodes below `root` whose symbol `wanted` marks (a table of
// `wanted_count` flags by symbol). With `spans` (`span_count` pairs of a
// begin and an end byte), only the nodes that reach into one of them, and
// nothing below the others: a walk that keeps only what starts there.
// With `named` (and no spans), the walk also keeps there the named
// children of every node it enters; with `skip` (and no `named`), it
// enters none of the bodies `skip` names.
void tolvan_ts_walk_kinds(TSNode root, const uint8_t* wanted, uint32_t wanted_count, const uint32_t* spans,
                          uint32_t span_count, TolvanVisit visit, void* context, TolvanNamedChildren* named,
                          const TolvanBodySkip* skip);

typedef void (*TolvanChild)(void* context, TSNode child);

// The children ts_node_child numbers (ts_node_named_child with
// `named_only`), in order, each handed to `take`.
void tolvan_ts_children(TSNode node, bool named_only, TolvanChild take, void* context);

typedef void (*TolvanFieldChild)(void* context, TSNode child, TSFieldId field, bool later_in_field);

// The children a tree cursor steps through from `node`, in order, each with
// the field it stands in as the query engine reads it and whether the
// grammar lets a later sibling stand in the same field (where it does not,
// the query engine looks no further for that field's step), in one pass
// without a cursor.
void tolvan_ts_children_with_fields(TSNode node, TolvanFieldChild take, void* context);

#ifdef __cplusplus
}
#endif
