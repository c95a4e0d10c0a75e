#pragma once
// The tabs of a table card, in the order the picker shows them, with their
// raw values ("data", "structure", "ddl") and labels. Pure; any thread.

#include <array>
#include <optional>

#include <QString>

namespace tolvan::ui {

enum class TableCardTab { Data, Structure, Ddl };

inline constexpr std::array<TableCardTab, 3> kTableCardTabs = {TableCardTab::Data, TableCardTab::Structure,
                                                               TableCardTab::Ddl};

QString tableCardTabRaw(TableCardTab tab);
// Exactly one of the raw values; any other text is no tab.
std::optional<TableCardTab> tableCardTabFromRaw(const QString& raw);
// "Data", "Structure", "DDL".
QString tableCardTabLabel(TableCardTab tab);

}  // namespace tolvan::ui
