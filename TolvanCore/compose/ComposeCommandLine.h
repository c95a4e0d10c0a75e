#pragma once
// The one place that spells the box's docker compose invocations: argument
// vectors (handed to docker as they are, never through a shell, so never
// quoted), the readable line of a run inside a service, the logs command,
// POSIX shell quoting for such readable text, the process id marker of a run
// inside a container, and the service-name rule. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/compose/ComposeActionRequest.h"

namespace tolvan {

// The first line a command run inside a service prints: U+0001, the word and
// a space, then the process id.
inline constexpr std::string_view kComposePIDMarker = "\x01tolvan-pid ";

// Runs as `sh -c` inside the container: reports its pid, then becomes a
// login shell running the user's command ($1), so the pid is the command's.
inline constexpr std::string_view kComposeExecScript = "printf '\\001tolvan-pid %s\\n' \"$$\"; exec sh -lc \"$1\"";
// Signals the process group of $2 (else the process alone) with $1.
inline constexpr std::string_view kComposeSignalScript = "kill -s \"$1\" -\"$2\" 2>/dev/null || kill -s \"$1\" \"$2\"";

std::vector<std::string> composePSArguments(std::string_view dir);
std::vector<std::string> composeVerbArguments(std::string_view dir, std::string_view service, ComposeVerb verb);
std::vector<std::string> composeExecArguments(std::string_view dir, std::string_view service,
                                              const std::optional<std::string>& containerDir, std::string_view command);
std::vector<std::string> composeSignalArguments(std::string_view dir, std::string_view service, std::int64_t pid,
                                                std::string_view signal);

// "docker compose exec -T [-w dir] service sh -lc command", each variable
// piece quoted.
std::string composeExecDisplay(std::string_view service, const std::optional<std::string>& containerDir,
                               std::string_view command);
// "docker compose logs --no-color --tail N service", for a shell in the
// project's folder.
std::string composeLogsCommand(std::string_view service, std::int64_t lines);
// The text unchanged when it is not empty and holds only characters that
// never need quoting; else single-quoted.
std::string composeShellQuote(std::string_view text);
// The process id of a marker line; none for any other line.
std::optional<std::int64_t> composeMarkerPID(std::string_view line);

struct ComposeName {
    // 1 to 128 bytes of ASCII letters, digits, "-", "." and "_", starting
    // with a letter or digit.
    static bool isValid(std::string_view name);
};

}  // namespace tolvan
