// The node pool's places for nodes with room for their geometry.
#pragma once
#include <stddef.h>

// The most doubles of room a node of the pool may have after it.
#define BFIG_POOL_MAXROOM 8

// The place of a node followed by room for `room` doubles (at most
// BFIG_POOL_MAXROOM), 8-byte aligned; a node constructed there goes back
// by its own delete. Throws std::bad_alloc when there is no memory.
void* bfigPoolTake(size_t room);

struct tagB_FigElem;
// A detached node as bfigNewNode makes it, whose geometry keeps up to
// nGeom doubles in room right after the node (none past BFIG_POOL_MAXROOM).
tagB_FigElem* bfigNewNodeRoom(unsigned long kind, size_t nGeom);
