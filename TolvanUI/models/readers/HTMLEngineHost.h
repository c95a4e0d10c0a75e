#pragma once
// What the computer offers the HTML preview's web engine, and why the
// engine cannot start on it. The engine renders pages in helper processes
// inside a sandbox; where the sandbox cannot start (the program runs as
// root, or the kernel gives no user namespaces) the engine ends the whole
// program at its first page, so the preview must decide before it makes
// one. Pure; any thread.

#include <optional>

#include <QString>

namespace tolvan::ui {

struct HTMLEngineHost {
    static constexpr const char* kNotStarted =
        "The web engine could not start on this computer, so this preview is simplified and shows no scripts.";

    bool helperFound = true;     // the engine's helper program is there to start
    bool runningAsRoot = false;  // the effective user is root
    bool sandboxOff = false;     // the user turned the sandbox off for the engine
    bool userNamespaces = true;  // the kernel lets this user make a user namespace

    // Why the engine cannot start here, said in the preview; none when it can.
    static std::optional<QString> blocker(const HTMLEngineHost& host);

    bool operator==(const HTMLEngineHost&) const = default;
};

}  // namespace tolvan::ui
