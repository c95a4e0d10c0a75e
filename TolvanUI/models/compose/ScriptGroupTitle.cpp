/*
 * Scans the known ecosystems for the id; an entry with an empty title counts as no match, so the
 * id's own text is returned.
 */
#include "TolvanUI/models/compose/ScriptGroupTitle.h"

#include "TolvanCore/tasks/ShellEcosystems.h"

namespace tolvan::ui {

QString scriptGroupTitle(std::string_view ecosystem) {
    for (const ShellEcosystem& e : ShellEcosystems::all())
        if (e.id == ecosystem && !e.title.empty()) return QString::fromStdString(e.title);
    return QString::fromUtf8(ecosystem.data(), qsizetype(ecosystem.size()));
}

}  // namespace tolvan::ui
