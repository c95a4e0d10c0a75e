#pragma once
// The connections list of the sidebar as rows: each connection with its
// environment dot, access badge and load state, and under an open one the
// failure row or its schema tree (schema groups with the default schema
// first, or a SQLite file's tables directly). Also the list's texts and
// the connection's context menu. Pure functions; any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/sql/SchemaFailures.h"
#include "TolvanUI/models/runtime/MenuItemData.h"
#include "TolvanUI/models/scope/sidebar/SidebarFolds.h"
#include "TolvanUI/models/sidebar/SidebarRow.h"

namespace tolvan::ui {

class ConnectionRows {
public:
    static constexpr const char* kEmptyText = "No connections.";
    static constexpr const char* kEmptyAction = "Add Connection…";
    static constexpr const char* kEmptyHelp = "Paste a .env or a database URL, or fill in the host and the login.";
    static constexpr const char* kFailureText = "Could not connect.";
    static constexpr const char* kTryAgain = "Try Again";

    // The connection menu's commands.
    static constexpr const char* kNewSQLCard = "sidebar.connection.newSQL";
    static constexpr const char* kEdit = "sidebar.connection.edit";
    static constexpr const char* kReloadSchema = "sidebar.connection.reload";
    static constexpr const char* kRemove = "sidebar.connection.remove";

    struct Input {
        const std::vector<DBConnection>& connections;
        const std::map<std::string, DBSchema>& schemas;
        const std::set<std::string>& loading;
        const SchemaFailures& failures;
        const std::optional<std::string>& selected;
        const SidebarFolds& folds;
        const std::set<QString>& collapsedSchemas;  // "<connection id>.<schema>"
    };

    static std::vector<SidebarRow> rows(const Input& input);

    // Open unless folded by hand; a production connection is closed by
    // default unless it is the selected one.
    static bool isOpen(const DBConnection& connection, const SidebarFolds& folds,
                       const std::optional<std::string>& selected);
    static QString schemaKey(const std::string& connectionId, const std::string& schema);
    // "main" for SQLite, the database for the MySQL family, else "public".
    static std::string defaultSchema(const DBConnection& connection);

    static QString kindTag(const DBKind& kind);
    static QString kindHelp(const DBConnection& connection);
    // "<n> tables" ("1 table"), then " · <m> views" ("1 view") when there are views.
    static QString countText(const std::vector<const DBTable*>& tables);
    // An estimate: "~" and the locale's grouping with spaces for its commas,
    // 1234567 -> "~1 234 567".
    static QString estimateText(std::int64_t rows);
    static QString tableHelp(const DBTable& table, const DBConnection& connection);
    static QString schemaHelp(const std::string& schema, const DBConnection& connection);

    static std::vector<MenuItemData> connectionMenu(const DBConnection& connection);
};

}  // namespace tolvan::ui
