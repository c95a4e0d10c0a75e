/*
 * Updates the set before emitting changed, and emits only when a repository's state really flips.
 */
#include "TolvanUI/models/repos/AgentsOpen.h"

namespace tolvan::ui {

void AgentsOpen::setOpen(const std::string& repoId, bool open) {
    if (open == isOpen(repoId)) return;
    if (open) open_.insert(repoId);
    else open_.erase(repoId);
    Q_EMIT changed(QString::fromStdString(repoId));
}

}  // namespace tolvan::ui
