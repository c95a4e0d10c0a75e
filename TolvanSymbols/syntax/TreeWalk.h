#pragma once
// A walk over a syntax tree's visible nodes, and a node's children in one
// pass, that step with tree-sitter's own child iterator; built into the
// library's unit. It names tree-sitter's nodes by value, so it includes
// tree_sitter/api.h: include it only from sources, never from a header.

#include <stdbool.h>
#include <stdint.h>
#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

// Called with a visible node below the walk's root, in the order of the
// tree, and its visible ancestors from the root on (`count` of them).
typedef void (*TolvanVisit)(void* context, TSNode node, const TSNode* ancestors, uint32_t count);

// Visits the nodes below `root` whose symbol `wanted` marks (a table of
// `wanted_count` flags by symbol). With `spans` (`span_count` pairs of a
// begin and an end byte), only the nodes that reach into one of them, and
// nothing below the others: a walk that keeps only what starts there.
void tolvan_ts_walk_kinds(TSNode root, const uint8_t* wanted, uint32_t wanted_count, const uint32_t* spans,
                          uint32_t span_count, TolvanVisit visit, void* context);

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
