#pragma once
// What stands between an entry on disk and a client that wants to open it:
// a name that cannot travel in a client path, or a refusal of the file
// system, each told by what it is rather than as a missing file. Free
// functions; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

// Why no client path can name an entry called `name`: a line feed is refused
// in every path, and bytes that are not UTF-8 reach the client as U+FFFD, so
// the name it sends back is another one. None for a name that can.
std::optional<std::string> unservableName(std::string_view name);

// The file system's refusal `error` (an errno value) as a listing's mark
// says it: "permission denied", "a loop of links", "not a regular file", ...
std::string fileSystemReason(int error);

// Throws forbidden "permission denied: <named>" for a refusal of access and
// invalid "<named> is a loop of links" for links that lead round; returns
// for any other `error`, which the caller names as it must.
void throwIfRefused(int error, std::string_view named);

// Throws the DaemonError for a file `path` (as the client sent it) that
// could not be opened with `error`: forbidden "permission denied: <path>",
// invalid "<path> is a loop of links" or "<path> is not a regular file",
// and notFound "no file <path>" for anything else.
[[noreturn]] void throwOpenError(int error, std::string_view path);

}  // namespace tolvan
