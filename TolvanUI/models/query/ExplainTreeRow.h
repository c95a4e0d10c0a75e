#pragma once
// One line of the plan view as plain data: the column header, a plan node
// with its texts, or the footer with the planning and execution times. The
// plan tree makes these; one delegate draws every kind. Plain value; any
// thread.

#include <QString>
#include <QStringList>

#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

struct ExplainTreeRow {
    enum class Kind { Header, Node, Footer };

    Kind kind = Kind::Node;
    QString key;  // the node's id; "header" and "footer" for the other two
    int depth = 0;
    bool foldable = false;  // the node has children
    bool open = false;      // its children show
    QString glyph;          // "chevron.down", "chevron.right" or, for a leaf, "circle.fill"
    QString nodeType;
    QString relation;  // empty when the node reads no relation
    QString index;     // "using <index>", empty without one
    QString estimatedRows;
    QString rows;                             // empty without timings
    PaletteRole rowsRole = PaletteRole::Ink;  // Amber when far off the estimate
    QString loops;
    QString selfMs;
    QString totalMs;
    QStringList details;
    bool hot = false;  // where the plan spends most; its self time is drawn heavier
    QString help;      // the tool tip, empty for no tip
    QString text;      // the footer's line

    bool operator==(const ExplainTreeRow&) const = default;
};

}  // namespace tolvan::ui
