#pragma once
// The allocator's limits for the box, so that what its workers free leaves
// the process. `malloc_trim` hands back the free blocks inside every arena,
// but the free end of a thread's arena only goes back at a later large free
// in that arena, and two defaults of glibc let that end grow:
//
// - Each freed block that had a mapping of its own raises the size from
//   which blocks get one, and with it the free end an arena keeps, up to
//   32 MB and 64 MB. One large file's text freed by a worker lets every
//   worker's arena keep tens of megabytes. With the size fixed, a block from
//   1 MB up is mapped and unmapped on its own, and an arena's free end over
//   the default trim threshold goes back at the free that makes it.
// - Small blocks are freed into lists that do not join their neighbours
//   until something sweeps them: a table's names, made by a worker and
//   freed by another thread when its root goes, join only inside the trim,
//   into a free end the trim no longer reaches. Without those lists they
//   join as they are freed, and the free end goes back with the last one.
//
// Call once, early in main, before the box starts its threads. Called later,
// after large blocks came and went, it still puts both sizes back.

namespace tolvan {

void setAllocatorLimits();

}  // namespace tolvan
