// The walk's last four steps: the log read, an SQLite file queried, the
// palette opened and closed, and the Settings window opened from the app
// menu and closed.

#include <system_error>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBSchema.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/query/ResultState.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/smoke/SmokeWalk.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {
namespace {

constexpr const char* kSmokeConnection = "smoke-sqlite";

// The connection the query step stores for the file it found.
DBConnection smokeConnectionFor(const std::filesystem::path& file) {
    DBConnection connection;
    connection.id = kSmokeConnection;
    connection.name = file.stem().string();
    connection.kind = DBKind::sqlite();
    connection.host.clear();
    connection.port = 0;
    connection.database = file.string();
    connection.user.clear();
    connection.sslmode = "prefer";
    connection.environment = DBEnvironment::Local;
    connection.maxRows = 100000;
    connection.timeoutSeconds = 30;
    connection.maxConnections = 3;
    connection.access = DBAccess::ReadOnly;
    connection.remoteWrites = false;
    return connection;
}

}  // namespace

std::string SmokeWalk::selectStatement(std::string_view table) {
    std::string quoted = "\"";
    for (const char c : table) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return "select * from " + quoted + " limit 50;";
}

std::optional<std::filesystem::path> SmokeWalk::findSQLiteFile(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return std::nullopt;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) return std::nullopt;
        const std::string name = it->path().filename().string();
        if (name.starts_with('.')) {
            // Hidden: neither the entry nor anything below it.
            it.disable_recursion_pending();
            continue;
        }
        // Only a regular file is a database the query can open: a folder
        // or a device with such a name is passed over.
        if (isSQLiteName(name) && it->is_regular_file(error)) return it->path();
    }
    return std::nullopt;
}

QCoro::Task<> SmokeWalk::gitLogStep() {
    if (!root_) throw Failure{"no root"};
    const std::shared_ptr<WorkspaceCard> card =
        areas_.cards.openers().openLogCard(*root_, "HEAD", std::nullopt, "", std::nullopt);
    if (!card) throw Failure{"not a log card"};
    focus(card->id());
    QPointer<LogCardModel> log = dynamic_cast<LogCardModel*>(&card->model());
    if (!log) throw Failure{"not a log card"};
    std::string what1 = "the commits";
    std::function<bool()> condition1 = [log] {
        return !log || (!log->commits().empty() && !log->loading()) || log->error();
    };
    co_await waitUntil(std::move(what1), std::move(condition1));
    if (!log) throw Failure{"not a log card"};
    if (log->error()) throw Failure{log->error()->message};
}

QCoro::Task<> SmokeWalk::sqliteQueryStep() {
    const std::optional<std::filesystem::path> file = findSQLiteFile(folder_);
    if (!file) throw Failure{"no .sqlite / .db file in the folder"};
    QPointer<ProjectList> projects(&areas_.projects);
    QPointer<ConnectionSchemas> weakSchemas(&areas_.schemas);
    areas_.preferences.setSidebarTab(SidebarTab::Db);
    ConnectionSchemas& schemas = areas_.schemas;
    if (!schemas.connection(kSmokeConnection)) {
        SaveConnection request{smokeConnectionFor(*file), std::nullopt};
        std::optional<std::string> project;
        const std::optional<APIError> refused =
            co_await schemas.saveConnection(std::move(request), true, std::move(project));
        if (refused) throw Failure{refused->message};
        if (!projects || !weakSchemas) co_return;
    }
    projects->setSelectedConnectionId(std::string(kSmokeConnection));
    std::string id = kSmokeConnection;
    co_await schemas.ensureSchema(std::move(id), true);
    if (!weakSchemas) co_return;
    const auto schema = weakSchemas->schemas().find(kSmokeConnection);
    if (schema == weakSchemas->schemas().end() || schema->second.tables.empty())
        throw Failure{"no table in " + file->filename().string()};
    const std::string statement = selectStatement(schema->second.tables.front().name);

    const std::shared_ptr<WorkspaceCard> card = areas_.cards.openers().openQueryCard(kSmokeConnection, statement);
    if (!card) throw Failure{"not a sql card"};
    focus(card->id());
    QPointer<QueryCardModel> query = dynamic_cast<QueryCardModel*>(&card->model());
    if (!query) throw Failure{"not a sql card"};
    co_await query->runs().runStatement();
    std::string what2 = "the query's result";
    std::function<bool()> condition2 = [query] {
        if (!query) return true;
        const auto& state = query->result().state();
        return (state && !state->isRunning()) || query->result().error();
    };
    co_await waitUntil(std::move(what2), std::move(condition2));
    if (!query) throw Failure{"not a sql card"};
    if (const auto& state = query->result().state(); state && state->failed())
        throw Failure{state->failed()->error.message};
    if (query->result().error()) throw Failure{query->result().error()->message};
}

QCoro::Task<> SmokeWalk::paletteStep() {
    QPointer<WindowPanels> panels = panels_;
    if (!panels) throw Failure{"timed out waiting for the palette"};
    panels->openPalette(QString());
    co_await settle(3);
    std::string what3 = "the palette";
    std::function<bool()> condition3 = [panels] { return panels && panels->paletteOpen(); };
    co_await waitUntil(std::move(what3), std::move(condition3));
    panels->setPaletteOpen(false);
    co_await settle(3);
}

QCoro::Task<> SmokeWalk::settingsStep() {
    std::vector<QPointer<QObject>> before;
    for (QObject* window : host_.visibleWindows()) before.emplace_back(window);
    switch (host_.chooseSettingsItem()) {
        case SmokeHost::SettingsItem::NoAppMenu: throw Failure{"no app menu"};
        case SmokeHost::SettingsItem::NoItem: throw Failure{"no Settings… item in the app menu"};
        case SmokeHost::SettingsItem::Chosen: break;
    }
    QPointer<QObject> settings;
    std::string what4 = "the Settings window";
    std::function<bool()> condition4 = [this, &before, &settings] {
        for (QObject* window : host_.visibleWindows()) {
            bool seen = false;
            for (const QPointer<QObject>& old : before) seen = seen || old.data() == window;
            if (seen) continue;
            settings = window;
            return true;
        }
        return false;
    };
    co_await waitUntil(std::move(what4), std::move(condition4));
    co_await settle(3);
    if (settings) host_.closeWindow(settings);
    std::string what5 = "the Settings window closed";
    std::function<bool()> condition5 = [this, &settings] { return !settings || !host_.isVisible(settings); };
    co_await waitUntil(std::move(what5), std::move(condition5));
}

}  // namespace tolvan::ui
