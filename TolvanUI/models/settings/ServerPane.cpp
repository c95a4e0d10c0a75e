/*
 * Turns the server's state, identity and activity into texts for the settings pane, and the switch
 * into a start or a stop. Writes and queries go through one template that takes the summary
 * function as a parameter, so both lists share the same row limit and cutting. An empty optional
 * means there is no text to show.
 */
#include "TolvanUI/models/settings/ServerPane.h"

#include "TolvanCore/devices/ServerPin.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/workspace/AgentQuery.h"
#include "TolvanUI/models/runtime/DisplayText.h"
#include "TolvanUI/models/scope/ServerControls.h"
#include "TolvanUI/models/server/ActivityMenu.h"

namespace tolvan::ui {
namespace {

// Summaries may hold a statement's line breaks: the row shows one line and
// the tool tip the whole text.
template <typename Entry>
std::vector<ServerPaneRow> paneRows(const std::vector<Entry>& entries, QString (*summary)(const Entry&)) {
    std::vector<ServerPaneRow> rows;
    // Rows are taken from the front, so the caller's order decides which entries stay: 60 entries
    // give the first 50, 3 entries give all 3.
    const std::size_t shown = std::min<std::size_t>(entries.size(), ServerPane::kRowLimit);
    for (std::size_t i = 0; i < shown; ++i) {
        const QString whole = summary(entries[i]);
        // Collapsing comes before cutting, so the limit applies to the one-line text. The uncut
        // summary is kept beside it.
        rows.push_back({QString::fromStdString(entries[i].id.text()), shortTimeOfDay(entries[i].at),
                        DisplayText::cut(DisplayText::collapsed(whole), ActivityMenuData::kLineLimit), whole});
    }
    return rows;
}

QString writeSummary(const RemoteGitWrite& write) { return QString::fromStdString(write.summary()); }
QString querySummary(const AgentQuery& query) { return QString::fromStdString(query.logLine()); }

}  // namespace

QString ServerPane::statusText(const ServerState& state, std::uint16_t port, bool remoteAccess) {
    switch (state.kind) {
        case ServerState::Kind::Stopped: return QStringLiteral("Off");
        case ServerState::Kind::Starting: return QStringLiteral("Starting…");
        case ServerState::Kind::Running:
            // Each arg call fills the lowest-numbered marker still present, so the port has to
            // come before the suffix.
            return QStringLiteral("On :%1%2")
                .arg(port)
                .arg(remoteAccess ? QStringLiteral(" (HTTPS), reachable from iPad / iPhone")
                                  : QStringLiteral(", this computer only"));
        case ServerState::Kind::Failed: return state.failure ? state.failure->sentence : QString();
    }
    return {};
}

std::optional<QString> ServerPane::advice(const ServerState& state) {
    // A failed state may lack its failure details, so both are tested before the advice is read.
    if (!state.isFailed() || !state.failure) return std::nullopt;
    return state.failure->advice;
}

std::optional<QString> ServerPane::fingerprint(bool remoteAccess, const std::optional<std::string>& identityPin) {
    // An empty pin counts as no identity, which keeps hex from being called with an empty string.
    if (!remoteAccess || !identityPin || identityPin->empty()) return std::nullopt;
    return QString::fromStdString(ServerPin::hex(*identityPin));
}

std::vector<ServerPaneRow> ServerPane::writeRows(const std::vector<RemoteGitWrite>& writes) {
    return paneRows<RemoteGitWrite>(writes, &writeSummary);
}

std::vector<ServerPaneRow> ServerPane::queryRows(const std::vector<AgentQuery>& queries) {
    return paneRows<AgentQuery>(queries, &querySummary);
}

void ServerPane::setServerOn(ServerControls& server, bool on) {
    // Testing hasTask keeps start from being called while a run exists and stop from being called
    // without one.
    if (on && !server.hasTask()) server.start();
    else if (!on && server.hasTask()) server.stop();
}

}  // namespace tolvan::ui
