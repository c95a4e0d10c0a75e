#include "TolvanUI/models/compose/ScriptGroupTitle.h"

namespace tolvan::ui {

QString scriptGroupTitle(std::string_view ecosystem) {
    const QString id = QString::fromUtf8(ecosystem.data(), qsizetype(ecosystem.size()));
    if (ecosystem == "laravel") return QStringLiteral("Artisan");
    if (ecosystem == "npm") return QStringLiteral("npm Scripts");
    if (ecosystem == "composer" || ecosystem == "deno" || ecosystem == "python")
        return id.left(1).toUpper() + id.mid(1) + QStringLiteral(" Scripts");
    if (ecosystem == "make") return QStringLiteral("Make Targets");
    if (ecosystem == "just") return QStringLiteral("Just Recipes");
    if (ecosystem == "task") return QStringLiteral("Task Tasks");
    return id;
}

}  // namespace tolvan::ui
