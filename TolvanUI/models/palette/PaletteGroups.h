#pragma once
// The palette's groups as the panel shows them: the section title (which
// also reads back as the group), the footer's short name and the one-
// character scope prefix. Pure; any thread.

#include <optional>
#include <span>

#include <QString>

#include "TolvanUI/models/runtime/PaletteItem.h"

namespace tolvan::ui {

struct PaletteGroups {
    using Group = PaletteItem::Group;

    // In declaration order.
    static std::span<const Group> all();
    static QString title(Group group);
    // Empty for saved workspaces, which the footer leaves out.
    static QString footerName(Group group);
    // None only for saved workspaces.
    static std::optional<QChar> prefix(Group group);
    // Only the exact prefix characters name a group.
    static std::optional<Group> ofPrefix(QChar c);
    static std::optional<Group> ofTitle(const QString& title);
};

}  // namespace tolvan::ui
