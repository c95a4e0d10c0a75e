/*
 * Words a count: 0 as "None", 1 with the bare noun, others adding "s".
 */
#include "TolvanUI/models/sidebar/SidebarCount.h"

namespace tolvan::ui {

QString countText(std::int64_t count, const QString& noun) {
    if (count == 0) return QStringLiteral("None");
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace tolvan::ui
