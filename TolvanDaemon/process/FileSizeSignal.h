#pragma once
// A write past the process's file size limit (RLIMIT_FSIZE, `ulimit -f`)
// raises SIGXFSZ, whose default ends the process: the box would die in the
// middle of a save and leave its temporary file behind. With the signal
// caught, the write fails with EFBIG instead, and the store reports that as
// a full disk and removes its temporary file.
//
// Caught by a handler that does nothing rather than ignored: an ignored
// signal stays ignored across exec, so every program the box or a library
// starts (a terminal, a helper of the web engine) would inherit it, while a
// caught one returns to its default in the new program. Call once, early in
// main, from any thread.

namespace tolvan {

void catchFileSizeSignal();

}  // namespace tolvan
