/*
 * Stores the language state and signals a change once the new value is in place, so a slot that
 * reads back sees it.
 */
#include "TolvanUI/models/app/FilesState.h"

#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

void FilesState::setStatusDetailsOpen(bool open) {
    setIfChanged(this, statusDetailsOpen_, open, &FilesState::statusDetailsOpenChanged);
}

void FilesState::setSymbolStatus(const std::string& rootId, const SymbolStatus& status) {
    const auto known = symbolStatus_.find(rootId);
    // A root's first report is stored and signalled even when it equals a default status.
    if (known != symbolStatus_.end() && known->second == status) return;
    symbolStatus_[rootId] = status;
    Q_EMIT languageChanged();
}

void FilesState::setPacks(std::vector<LanguagePackInfo> packs) {
    if (packs == packs_) return;
    packs_ = std::move(packs);
    Q_EMIT languageChanged();
}

}  // namespace tolvan::ui
