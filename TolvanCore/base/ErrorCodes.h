#pragma once
// The error codes of APIError that the box sends and the window and the
// clients compare against, spelled once so both sides use one constant. The
// texts are the wire's: never change one.

#include <string_view>

namespace tolvan {

// The box's own codes, one per DaemonError case.
inline constexpr std::string_view notFoundCode = "not_found";
inline constexpr std::string_view invalidCode = "invalid";
inline constexpr std::string_view conflictCode = "conflict";
// A switch away from a detached HEAD would leave commits that nothing
// reaches; the detail holds their number. The client asks, then repeats the
// switch with leaveCommits true.
inline constexpr std::string_view leavesCommitsCode = "leaves_commits";
inline constexpr std::string_view tooLargeCode = "too_large";
inline constexpr std::string_view unauthorizedCode = "unauthorized";
inline constexpr std::string_view forbiddenCode = "forbidden";
inline constexpr std::string_view busyCode = "busy";
// A database answered with an error (it carries the SQLSTATE).
inline constexpr std::string_view dbErrorCode = "db_error";
// A database could not be reached or signed in to (no SQLSTATE).
inline constexpr std::string_view dbUnavailableCode = "db_unavailable";
// The rows changed since the preview, or a grid row is not exactly one row.
inline constexpr std::string_view countChangedCode = "count_changed";
inline constexpr std::string_view internalCode = "internal";
// The box has no usable git; the desktop shows its missing-git panel.
inline constexpr std::string_view gitMissingCode = "git_missing";
// The box is stopping, or a part of it cannot answer now.
inline constexpr std::string_view unavailableCode = "unavailable";
// The box's disk had no room for a write; nothing was saved.
inline constexpr std::string_view diskFullCode = "disk_full";

// Codes the box gives for a particular refusal.
// The preview is unknown, expired, of another connection, or not the same write.
inline constexpr std::string_view previewGoneCode = "preview_gone";
// A run inside a compose service that is not up.
inline constexpr std::string_view serviceDownCode = "service_down";
// The key's device was removed: access to that box is revoked.
inline constexpr std::string_view deviceRemovedCode = "device_removed";

// The client's own codes.
inline constexpr std::string_view unreachableCode = "unreachable";
inline constexpr std::string_view badResponseCode = "bad_response";
// A box whose certificate is not the one its pairing pinned.
inline constexpr std::string_view pinMismatchCode = "pin_mismatch";
// An error status without the box's error body is "http_<status>"; this is 404's.
inline constexpr std::string_view httpNotFoundCode = "http_404";
inline constexpr std::string_view httpStatusCodePrefix = "http_";
// A route that an older box lacks.
inline constexpr std::string_view unsupportedCode = "unsupported";

// The window's own codes.
// A call whose card, load or window went away; it sets no error text.
inline constexpr std::string_view cancelledCode = "cancelled";
// A hunk is no longer what the card showed.
inline constexpr std::string_view hunkChangedCode = "hunk_changed";
// A failure the window has no better code for (an exception it caught).
inline constexpr std::string_view genericErrorCode = "error";
// A file the window itself wrote or read failed (an export's target file).
inline constexpr std::string_view fileIOCode = "io";

}  // namespace tolvan
