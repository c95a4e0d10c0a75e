/*
 * Maps a server state, the remote access setting and the port to one value: symbol, tint and text.
 * Remote access and the port matter only for a running server, where they choose the wording and
 * the stronger tint. The tool tip adds its hint to whichever text was picked.
 */
#include "TolvanUI/models/server/ServerStatusLook.h"

namespace tolvan::ui {

QString ServerStatusLook::toolTip() const { return statusText + QStringLiteral("\nClick for the server settings."); }

ServerStatusLook ServerStatusLook::of(const ServerState& state, bool remoteAccess, int port) {
    const QString on = QStringLiteral("antenna.radiowaves.left.and.right");
    switch (state.kind) {
        case ServerState::Kind::Stopped:
            return {QStringLiteral("antenna.radiowaves.left.and.right.slash"), Tint::SecondaryText,
                    QStringLiteral("Server off")};
        case ServerState::Kind::Starting: return {on, Tint::Warning, QStringLiteral("Server starting…")};
        case ServerState::Kind::Running:
            if (remoteAccess) {
                return {on, Tint::PrimaryText,
                        QStringLiteral("Server on :%1 (HTTPS), reachable from iPad / iPhone").arg(port)};
            }
            return {on, Tint::SecondaryText, QStringLiteral("Server on :%1, this computer only").arg(port)};
        // Leaves the switch for the return below, which therefore also serves a kind without a
        // case. A failure that carries no details gives an empty text there.
        case ServerState::Kind::Failed: break;
    }
    return {QStringLiteral("exclamationmark.triangle"), Tint::Removed,
            state.failure ? state.failure->text() : QString()};
}

}  // namespace tolvan::ui
