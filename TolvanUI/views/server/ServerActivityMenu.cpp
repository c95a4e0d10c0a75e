/*
 * Fills a menu from one of two activity lists of the local server, chosen once by its kind. The
 * constructor subscribes to the matching change signal and fills the menu, and each later signal
 * empties and refills it.
 */
#include "TolvanUI/views/server/ServerActivityMenu.h"

#include "TolvanUI/models/server/ActivityMenu.h"
#include "TolvanUI/models/server/LocalServer.h"

namespace tolvan::ui {
namespace {

// Doubling keeps the character visible: "a&b" is passed as "a&&b" and shown as "a&b".
QAction* textItem(QMenu& menu, const QString& text) {
    // "&" in box data must not become a mnemonic.
    QAction* action = menu.addAction(QString(text).replace(u'&', QStringLiteral("&&")));
    return action;
}

}  // namespace

ServerActivityMenu::ServerActivityMenu(LocalServer& server, Kind kind, QWidget* parent)
    : QMenu(parent), server_(server), kind_(kind) {
    // QMenu does not show its actions' tool tips unless this is set.
    setToolTipsVisible(true);
    if (kind_ == Kind::RemoteWrites) {
        connect(&server_, &LocalServer::remoteWritesChanged, this, &ServerActivityMenu::rebuild);
    } else {
        connect(&server_, &LocalServer::agentQueriesChanged, this, &ServerActivityMenu::rebuild);
    }
    rebuild();
}

void ServerActivityMenu::rebuild() {
    const ActivityMenuData activity = kind_ == Kind::RemoteWrites ? ActivityMenuData::remoteWrites(server_.remoteWrites())
                                                              : ActivityMenuData::agentQueries(server_.agentQueries());
    // Title, rows and footer are all set again below, so nothing from the previous list remains.
    clear();
    setTitle(activity.title);
    if (activity.emptyText) textItem(*this, *activity.emptyText);
    for (const ActivityMenuData::Row& row : activity.rows) {
        QAction* action = textItem(*this, row.text);
        // Escaped so that markup inside a row's tip is not interpreted.
        action->setToolTip(row.toolTip.toHtmlEscaped());
        action->setData(row.id);
    }
    addSeparator();
    textItem(*this, activity.footer);
}

}  // namespace tolvan::ui
