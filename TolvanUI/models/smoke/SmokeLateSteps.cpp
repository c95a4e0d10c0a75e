/*
 * Runs the later steps of a smoke walk through the window's models: a log card, a query on a
 * SQLite file found in the folder, the palette and the Settings window. A step opens something,
 * waits through the walk for a named condition and reports trouble by throwing SmokeWalk::Failure.
 * gitLogStep takes its root from the first steps, so those must have run before it. Models are
 * held by weak pointers because an await may outlive them.
 */
#include "TolvanUI/models/smoke/SmokeLateSteps.h"

#include <system_error>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/query/ResultState.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/smoke/SmokeSteps.h"
#include "TolvanUI/models/smoke/SmokeWalk.h"
#include "TolvanUI/models/window/WindowPanels.h"

namespace tolvan::ui {
namespace {

// One fixed id, so the query step can find a connection stored earlier instead of adding another.
constexpr const char* kSmokeConnection = "smoke-sqlite";

// The connection the query step stores for the file it found.
DBConnection smokeConnectionFor(const std::filesystem::path& file) {
    // A file database has no server, so host, port and user stay empty and the whole path goes
    // into database. The name is the file name without its extension: "shop.sqlite" is listed as
    // "shop".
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
    // The step does nothing but select, so the connection to a file found in the folder is stored
    // without write access.
    connection.access = DBAccess::ReadOnly;
    connection.remoteWrites = false;
    return connection;
}

}  // namespace

SmokeLateSteps::SmokeLateSteps(SmokeWalk& walk, const SmokeSteps& first) : walk_(walk), first_(first) {}

// Quotes the name as an SQL identifier, so spaces and keywords work; a quote inside is doubled, or
// it would end the name early. The name a"b gives select * from "a""b" limit 50; and the limit
// keeps the result small for a big table.
std::string SmokeLateSteps::selectStatement(std::string_view table) {
    std::string quoted = "\"";
    for (const char c : table) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return "select * from " + quoted + " limit 50;";
}

// Returns the first match in directory order, which the standard library leaves open, so with
// several databases the pick may differ between machines.
std::optional<std::filesystem::path> SmokeLateSteps::findSQLiteFile(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error code overloads turn an unreadable folder into no result instead of an exception.
    // Links to folders are not followed, as that option is not set, so a loop of links cannot trap
    // the search.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return std::nullopt;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) return std::nullopt;
        const std::string name = it->path().filename().string();
        // Recursion has to be switched off before the next increment, which would otherwise
        // descend. The setting lasts for that one increment, so visible folders after a hidden one
        // are still entered.
        if (name.starts_with('.')) {
            // Hidden: neither the entry nor anything below it.
            it.disable_recursion_pending();
            continue;
        }
        // Only a regular file is a database the query can open: a folder
        // or a device with such a name is passed over.
        if (SmokeSteps::isSQLiteName(name) && it->is_regular_file(error)) return it->path();
    }
    return std::nullopt;
}

QCoro::Task<> SmokeLateSteps::gitLogStep() {
    // Without a root there is no repository to open a log for.
    if (!first_.root()) throw SmokeWalk::Failure{"no root"};
    const std::shared_ptr<WorkspaceCard> card =
        walk_.areas().cards.openers().openLogCard(*first_.root(), "HEAD", std::nullopt, "", std::nullopt);
    if (!card) throw SmokeWalk::Failure{"not a log card"};
    walk_.focus(card->id());
    // The card's model is reached through its base, so the cast also proves that the opener made a
    // log card.
    QPointer<LogCardModel> log = dynamic_cast<LogCardModel*>(&card->model());
    if (!log) throw SmokeWalk::Failure{"not a log card"};
    std::string what1 = "the commits";
    // Also true when the model has gone or has an error, so the wait ends at once and the checks
    // after it give the real reason. Commits alone are not enough while a load still runs.
    std::function<bool()> condition1 = [log] {
        return !log || (!log->commits().empty() && !log->loading()) || log->error();
    };
    co_await walk_.waitUntil(std::move(what1), std::move(condition1));
    if (!log) throw SmokeWalk::Failure{"not a log card"};
    if (log->error()) throw SmokeWalk::Failure{log->error()->message};
}

QCoro::Task<> SmokeLateSteps::sqliteQueryStep() {
    const std::optional<std::filesystem::path> file = findSQLiteFile(walk_.folder());
    if (!file) throw SmokeWalk::Failure{"no .sqlite / .db file in the folder"};
    QPointer<ProjectList> projects(&walk_.areas().projects);
    QPointer<ConnectionSchemas> weakSchemas(&walk_.areas().schemas);
    walk_.areas().preferences.setSidebarTab(SidebarTab::Db);
    ConnectionSchemas& schemas = walk_.areas().schemas;
    // A connection kept from before is used as it is; saving happens just when the id is unknown.
    if (!schemas.connection(kSmokeConnection)) {
        SaveConnection request{smokeConnectionFor(*file), std::nullopt};
        std::optional<std::string> project;
        const std::optional<APIError> refused =
            co_await schemas.saveConnection(std::move(request), true, std::move(project));
        if (refused) throw SmokeWalk::Failure{refused->message};
        // The save was awaited, and the window may have closed meanwhile. That ends the step
        // quietly, not as a failure.
        if (!projects || !weakSchemas) co_return;
    }
    projects->setSelectedConnectionId(std::string(kSmokeConnection));
    std::string id = kSmokeConnection;
    // Awaited before the lookup below, since the table name for the statement comes from the
    // loaded schema.
    co_await schemas.ensureSchema(std::move(id), true);
    if (!weakSchemas) co_return;
    // No schema entry and a schema without tables give the same failure, as an empty database file
    // has nothing to select from.
    const auto schema = weakSchemas->schemas().find(kSmokeConnection);
    if (schema == weakSchemas->schemas().end() || schema->second.tables.empty())
        throw SmokeWalk::Failure{"no table in " + file->filename().string()};
    // Built into a string of its own here, so nothing later depends on the iterator into the
    // schemas. A first table named orders gives select * from "orders" limit 50;
    const std::string statement = selectStatement(schema->second.tables.front().name);

    const std::shared_ptr<WorkspaceCard> card =
        walk_.areas().cards.openers().openQueryCard(kSmokeConnection, statement);
    if (!card) throw SmokeWalk::Failure{"not a sql card"};
    walk_.focus(card->id());
    QPointer<QueryCardModel> query = dynamic_cast<QueryCardModel*>(&card->model());
    if (!query) throw SmokeWalk::Failure{"not a sql card"};
    // The return of this call is not taken as the end of the query; the wait below looks at the
    // result itself.
    co_await query->runs().runStatement();
    std::string what2 = "the query's result";
    // Waits while there is neither a state nor an error, or while the state is running. A card
    // that has gone ends the wait too, and the check after it reports that.
    std::function<bool()> condition2 = [query] {
        if (!query) return true;
        const auto& state = query->result().state();
        return (state && !state->isRunning()) || query->result().error();
    };
    co_await walk_.waitUntil(std::move(what2), std::move(condition2));
    if (!query) throw SmokeWalk::Failure{"not a sql card"};
    // A run that failed is no longer running and so satisfies the wait; its error has to be looked
    // for here. The result's own error is a second place and is tested separately.
    if (const auto& state = query->result().state(); state && state->failed())
        throw SmokeWalk::Failure{state->failed()->error.message};
    if (query->result().error()) throw SmokeWalk::Failure{query->result().error()->message};
}

QCoro::Task<> SmokeLateSteps::paletteStep() {
    QPointer<WindowPanels> panels = walk_.panels();
    // Fails at once, since without panels the condition below could never hold.
    if (!panels) throw SmokeWalk::Failure{"timed out waiting for the palette"};
    panels->openPalette(QString());
    co_await walk_.settle(3);
    std::string what3 = "the palette";
    // Unlike in the card steps, lost panels keep this false, so the wait cannot succeed without
    // them and the close that follows has something to act on.
    std::function<bool()> condition3 = [panels] { return panels && panels->paletteOpen(); };
    co_await walk_.waitUntil(std::move(what3), std::move(condition3));
    panels->setPaletteOpen(false);
    co_await walk_.settle(3);
}

QCoro::Task<> SmokeLateSteps::settingsStep() {
    // Taken before the menu item is chosen, since the Settings window is recognised as the one not
    // in this list. Weak pointers turn null when a window is deleted, so a new window at a reused
    // address is not mistaken for an old one.
    std::vector<QPointer<QObject>> before;
    for (QObject* window : walk_.host().visibleWindows()) before.emplace_back(window);
    switch (walk_.host().chooseSettingsItem()) {
        case SmokeHost::SettingsItem::NoAppMenu: throw SmokeWalk::Failure{"no app menu"};
        case SmokeHost::SettingsItem::NoItem: throw SmokeWalk::Failure{"no Settings… item in the app menu"};
        case SmokeHost::SettingsItem::Chosen: break;
    }
    QPointer<QObject> settings;
    std::string what4 = "the Settings window";
    // With A and B visible before and A, B and C now, C is taken as the Settings window. The
    // captured references point into this coroutine's frame, which stays alive while the wait is
    // suspended.
    std::function<bool()> condition4 = [this, &before, &settings] {
        for (QObject* window : walk_.host().visibleWindows()) {
            bool seen = false;
            for (const QPointer<QObject>& old : before) seen = seen || old.data() == window;
            if (seen) continue;
            settings = window;
            return true;
        }
        return false;
    };
    co_await walk_.waitUntil(std::move(what4), std::move(condition4));
    co_await walk_.settle(3);
    // The window may have closed by itself during the settling; then there is nothing to close and
    // the last wait ends at once.
    if (settings) walk_.host().closeWindow(settings);
    std::string what5 = "the Settings window closed";
    // A deleted window and one that is just hidden both count as closed.
    std::function<bool()> condition5 = [this, &settings] { return !settings || !walk_.host().isVisible(settings); };
    co_await walk_.waitUntil(std::move(what5), std::move(condition5));
}

}  // namespace tolvan::ui
