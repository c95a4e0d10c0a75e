#pragma once
// Writes every byte to a descriptor: again after a write the kernel cut
// short or a signal interrupted. Any thread.

#include <string_view>

namespace tolvan {

// False when the descriptor took no more: errno then says why (EIO for a
// write that took nothing without an error of its own). What was written
// before stays written.
bool writeAll(int fd, std::string_view bytes);

}  // namespace tolvan
