#include "TolvanUI/views/server/ServerActivityMenu.h"

#include "TolvanUI/models/server/ActivityMenu.h"
#include "TolvanUI/models/server/LocalServer.h"

namespace tolvan::ui {
namespace {

QAction* textItem(QMenu& menu, const QString& text) {
    // "&" in box data must not become a mnemonic.
    QAction* action = menu.addAction(QString(text).replace(u'&', QStringLiteral("&&")));
    return action;
}

}  // namespace

ServerActivityMenu::ServerActivityMenu(LocalServer& server, Kind kind, QWidget* parent)
    : QMenu(parent), server_(server), kind_(kind) {
    setToolTipsVisible(true);
    if (kind_ == Kind::RemoteWrites) {
        connect(&server_, &LocalServer::remoteWritesChanged, this, &ServerActivityMenu::rebuild);
    } else {
        connect(&server_, &LocalServer::agentQueriesChanged, this, &ServerActivityMenu::rebuild);
    }
    rebuild();
}

void ServerActivityMenu::rebuild() {
    const ActivityMenuSpec spec = kind_ == Kind::RemoteWrites ? ActivityMenuSpec::remoteWrites(server_.remoteWrites())
                                                              : ActivityMenuSpec::agentQueries(server_.agentQueries());
    clear();
    setTitle(spec.title);
    if (spec.emptyText) textItem(*this, *spec.emptyText);
    for (const ActivityMenuSpec::Row& row : spec.rows) {
        QAction* action = textItem(*this, row.text);
        action->setToolTip(row.toolTip.toHtmlEscaped());
        action->setData(row.id);
    }
    addSeparator();
    textItem(*this, spec.footer);
}

}  // namespace tolvan::ui
