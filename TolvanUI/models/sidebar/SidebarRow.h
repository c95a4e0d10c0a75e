#pragma once
// One row of a sidebar tree as plain data: its level, what it shows from
// left to right (chevron, dot, symbol, name, access badge, trailing state)
// and its tool tips. The sections make these from their model state; one
// delegate draws every kind, so rows of every section line up alike. A
// file's Git mark colours its name; a folder's count of marks stands at its
// end in the colour of the strongest. Plain value; any thread.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBKind.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

struct SidebarRow {
    enum class Kind { Connection, Failure, Schema, Table, Pinned, Root, Folder, File, Stack, Service, Workspace, Repo };
    // What stands at the row's end.
    enum class Trailing {
        None,
        Spinner,  // a load runs
        Tag,      // short secondary text (a kind's tag, "View", a count)
        Number,   // secondary text in the fixed font (a row estimate)
        Warning,  // the warning symbol
        Button,   // a small accent text button ("Try Again")
        Count,    // a count in monospaced digits, coloured (a folder's Git marks)
        Symbol,   // the small secondary symbol named by trailingText
    };

    // How a connection takes writes, for its access badge.
    struct Access {
        DBAccess access = DBAccess::ReadOnly;
        bool production = false;
        std::optional<std::vector<std::string>> serverAccess;
        DBKind kind;
        bool operator==(const Access&) const = default;
    };

    Kind kind = Kind::Connection;
    int level = 0;
    QString key;  // unique within the list, stable while the row stays
    std::string connectionId;
    std::string schema;        // schema and table rows
    std::string table;         // table rows
    std::string rootId;        // rows of a folder root: its id
    std::string path;          // within the root, "" for the root itself
    bool foldable = false;     // draws a chevron
    bool chevronRoom = false;  // keeps the chevron's room empty, so names line up
    bool open = false;
    std::optional<PaletteRole> dot;  // the environment's colour
    QString symbol;                  // a symbol name before the title, if any
    PaletteRole symbolRole = PaletteRole::Secondary;
    QString title;
    bool titleSecondary = false;
    std::optional<PaletteRole> titleRole;  // the name's own colour (a Git mark); wins over titleSecondary
    std::optional<Access> access;
    Trailing trailing = Trailing::None;
    QString trailingText;
    PaletteRole trailingRole = PaletteRole::Secondary;  // the colour of a Count
    QString trailingHelp;                               // the tool tip over the trailing part
    QString help;                                       // the tool tip over the rest of the row

    bool operator==(const SidebarRow&) const = default;
};

}  // namespace tolvan::ui
