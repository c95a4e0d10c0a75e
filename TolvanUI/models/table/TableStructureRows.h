#pragma once
// What the structure tab of a table card lists: one row per column (name,
// type, nullability, key mark, the first foreign key it belongs to, default)
// and one row per index (name, columns, kind mark, method, full definition),
// all worked out from the loaded table record alone. Pure; any thread.

#include <optional>
#include <vector>

#include <QString>

namespace tolvan {
struct DBTable;
}

namespace tolvan::ui {

class TableStructureRows {
public:
    struct Column {
        QString name;
        QString type;
        QString nullability;               // "null" or "not null"
        bool primaryKey = false;           // shows "PK"
        std::optional<QString> reference;  // "→ table.a, b"
        std::optional<QString> defaultValue;
        bool operator==(const Column&) const = default;
    };

    struct Index {
        QString name;
        QString columns;     // joined by ", "
        QString kindMark;    // "PK", "Unique" or empty
        QString method;      // "using ..."
        QString definition;  // the tool tip
        bool operator==(const Index&) const = default;
    };

    static constexpr const char* kIndexesTitle = "Indexes";
    static constexpr const char* kKeyMark = "PK";

    static std::vector<Column> columns(const DBTable& table);
    static std::vector<Index> indexes(const DBTable& table);
};

}  // namespace tolvan::ui
