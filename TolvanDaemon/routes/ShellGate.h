#pragma once
// The shell gate: whether a caller other than this computer may run commands
// (shell runs and compose actions) in a root. The project that holds the
// root's project root decides, by its shell switch, which only this
// computer turns on.

#include <string>
#include <string_view>

namespace tolvan {

class ProjectStore;

inline constexpr const char* kShellCommandsOff =
    "shell commands from other devices are off for this project: on the computer, Settings → Projects → Shell "
    "Commands";

// True when a project holding the root's project root has its shell switch on.
bool allowsRemoteShell(ProjectStore& projects, std::string_view root);

// Throws RemoteGate::Refusal with kShellCommandsOff unless allowsRemoteShell:
// inside a gate's run it is logged as refused and answered as forbidden.
void requireRemoteShell(ProjectStore& projects, std::string_view root);

// Throws forbidden with kShellCommandsOff unless allowsRemoteShell: for the
// gated reads and cancels, which are not logged.
void refuseWithoutRemoteShell(ProjectStore& projects, std::string_view root);

}  // namespace tolvan
