#pragma once
// A walk over a syntax tree's visible nodes, and a node's children in one
// pass, that step with tree-sitter's own child iterator; built into the
// library's unit. Include only where tree_sitter/api.h is included already.

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Called with each visible node below the walk's root, in the order of the
// tree, and the node's depth below the root (its children are at 1).
typedef void (*TolvanVisit)(void *context, TSNode node, uint32_t depth);

void tolvan_ts_walk_visible(TSNode root, TolvanVisit visit, void *context);

typedef void (*TolvanChild)(void *context, TSNode child);

// The children ts_node_child numbers (ts_node_named_child with
// `named_only`), in order, each handed to `take`.
void tolvan_ts_children(TSNode node, bool named_only, TolvanChild take, void *context);

// The field of the cursor's node as the query engine reads it, and whether
// the grammar lets a later sibling stand in the same field: where it does
// not, the engine looks no further for that field's step.
void tolvan_ts_cursor_field_status(const TSTreeCursor *cursor, TSFieldId *field, bool *later_in_field);

#ifdef __cplusplus
}
#endif
