/*
 * Turns the facts about the computer into the sentence the preview shows, or none when the engine
 * may start; the first check that applies decides.
 */
#include "TolvanUI/models/readers/HTMLEngineHost.h"

namespace tolvan::ui {

std::optional<QString> HTMLEngineHost::blocker(const HTMLEngineHost& host) {
    if (!host.helperFound) return QString::fromUtf8(kNotStarted);
    // A sandbox the user turned off is the user's choice; scripts stay off.
    if (host.sandboxOff) return std::nullopt;
    // Tested before the namespaces, so when both apply the user reads the message that names the
    // environment variable.
    if (host.runningAsRoot)
        return QStringLiteral(
            "The web engine cannot start its sandbox while Tolvanbox runs as root, so this preview is simplified "
            "and shows no scripts. Start Tolvanbox with QTWEBENGINE_DISABLE_SANDBOX=1 to render it without the "
            "sandbox.");
    if (!host.userNamespaces)
        return QStringLiteral(
            "The web engine cannot start its sandbox on this computer (user namespaces are off), so this preview "
            "is simplified and shows no scripts.");
    return std::nullopt;
}

}  // namespace tolvan::ui
