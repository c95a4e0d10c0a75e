/*
 * Shows the local server's state as a tinted icon with a tool tip and leads to the server
 * settings. Server signals and palette changes all end in refresh, which derives the whole look
 * anew and keeps no state of its own. A click stores the wanted settings tab and then runs the
 * callback given by the owner.
 */
#include "TolvanUI/views/server/ServerStatusButton.h"

#include <QEvent>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/server/LocalServer.h"
#include "TolvanUI/models/server/ServerStatusLook.h"
#include "TolvanUI/views/server/HostPalette.h"
#include "TolvanUI/views/theme/SymbolPainter.h"

namespace tolvan::ui {

ServerStatusButton::ServerStatusButton(LocalServer& server, Prefs& prefs, std::function<void()> openSettings,
                                       QWidget* parent)
    : QToolButton(parent), server_(server), prefs_(prefs), openSettings_(std::move(openSettings)) {
    setObjectName(QStringLiteral("serverStatus"));
    setAutoRaise(true);
    setIconSize(QSize(16, 16));
    setAccessibleName(QStringLiteral("Server settings"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QToolButton::clicked, this, &ServerStatusButton::openServerSettings);
    connect(&server_, &LocalServer::stateChanged, this, &ServerStatusButton::refresh);
    connect(&server_, &LocalServer::remoteAccessChanged, this, &ServerStatusButton::refresh);
    refresh();
}

// The tip is escaped before line breaks become tags; the other way round the tags would be escaped
// too. "a<b", a newline and "c" become "a&lt;b<br>c".
void ServerStatusButton::refresh() {
    const ServerStatusLook look = ServerStatusLook::of(server_.state(), server_.remoteAccess(), server_.port());
    setIcon(SymbolPainter::icon(look.symbolName, HostPalette::tint(look.tint, HostPalette::isDark(this)), 16,
                                devicePixelRatioF()));
    // The failure text can carry a program's name: plain text in the tip.
    setToolTip(look.toolTip().toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    setProperty("symbolName", look.symbolName);
}

void ServerStatusButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    // The tint is chosen when the icon is made, so a switch between light and dark needs a new
    // icon.
    if (event->type() == QEvent::PaletteChange) refresh();
}

// The tab is stored before the callback runs, so a window that reads the key while opening finds
// it. An empty callback leaves just the stored tab.
void ServerStatusButton::openServerSettings() {
    prefs_.setString(QString::fromLatin1(ServerStatusLook::kSettingsTabKey),
                     QString::fromLatin1(ServerStatusLook::kServerTab));
    if (openSettings_) openSettings_();
}

}  // namespace tolvan::ui
