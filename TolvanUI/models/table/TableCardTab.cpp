/*
 * Maps tabs to their raw text and back and derives the shown label from that text, so each raw
 * string is spelled once.
 */
#include "TolvanUI/models/table/TableCardTab.h"

namespace tolvan::ui {

QString tableCardTabRaw(TableCardTab tab) {
    switch (tab) {
        case TableCardTab::Data: return QStringLiteral("data");
        case TableCardTab::Structure: return QStringLiteral("structure");
        case TableCardTab::Ddl: return QStringLiteral("ddl");
    }
    return {};
}

std::optional<TableCardTab> tableCardTabFromRaw(const QString& raw) {
    for (const TableCardTab tab : kTableCardTabs)
        if (tableCardTabRaw(tab) == raw) return tab;
    return std::nullopt;
}

QString tableCardTabLabel(TableCardTab tab) {
    // Capitalising the first letter turns "data" into "Data" but would give "Ddl" here.
    if (tab == TableCardTab::Ddl) return QStringLiteral("DDL");
    QString raw = tableCardTabRaw(tab);
    raw[0] = raw[0].toUpper();
    return raw;
}

}  // namespace tolvan::ui
