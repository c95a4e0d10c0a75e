#pragma once
// A walk over a syntax tree's visible nodes that steps with tree-sitter's
// own child iterator; built into the library's unit. Include only where
// tree_sitter/api.h is included already.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Called with each visible node below the walk's root, in the order of the
// tree, and the node's depth below the root (its children are at 1).
typedef void (*TolvanVisit)(void *context, TSNode node, uint32_t depth);

void tolvan_ts_walk_visible(TSNode root, TolvanVisit visit, void *context);

#ifdef __cplusplus
}
#endif
