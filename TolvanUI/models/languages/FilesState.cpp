/*
 * Keeps the window's language state and signals views only when a value really differs. The
 * popover flag has its own signal; the other setters share languageChanged(), so a listener cannot
 * tell from it which part moved. Statuses and their read errors sit in separate maps keyed by
 * root, and currentSymbolStatus() combines them.
 */
#include "TolvanUI/models/languages/FilesState.h"

#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

void FilesState::setStatusDetailsOpen(bool open) {
    setIfChanged<LanguageState>(this, statusDetailsOpen_, open, &LanguageState::statusDetailsOpenChanged);
}

void FilesState::setSymbolStatus(const std::string& rootId, const SymbolStatus& status) {
    const auto known = symbolStatus_.find(rootId);
    if (known != symbolStatus_.end() && known->second == status) return;
    // Leaves an error of this root in place; it has to be cleared through setSymbolStatusError()
    // before the status counts as current again.
    symbolStatus_[rootId] = status;
    Q_EMIT languageChanged();
}

void FilesState::setPacks(std::vector<LanguagePackInfo> packs) {
    if (packs == packs_) return;
    packs_ = std::move(packs);
    Q_EMIT languageChanged();
}

void FilesState::setPacksError(std::optional<APIError> error) {
    if (error == packsError_) return;
    packsError_ = std::move(error);
    Q_EMIT languageChanged();
}

void FilesState::setSymbolStatusError(const std::string& rootId, std::optional<APIError> error) {
    const auto known = symbolStatusErrors_.find(rootId);
    // No error means the root's entry goes away, and clearing a root that had none stays silent.
    if (!error) {
        if (known == symbolStatusErrors_.end()) return;
        symbolStatusErrors_.erase(known);
    } else {
        if (known != symbolStatusErrors_.end() && known->second == *error) return;
        symbolStatusErrors_.insert_or_assign(rootId, std::move(*error));
    }
    Q_EMIT languageChanged();
}

std::map<std::string, SymbolStatus> FilesState::currentSymbolStatus() const {
    // With statuses for roots a and b and an error for b, only a is returned; b's last status
    // stays in symbolStatus_.
    if (symbolStatusErrors_.empty()) return symbolStatus_;
    std::map<std::string, SymbolStatus> out;
    for (const auto& [root, status] : symbolStatus_)
        if (!symbolStatusErrors_.contains(root)) out.emplace(root, status);
    return out;
}

void FilesState::setPacksDeclined(std::set<std::string> ids) {
    if (ids == packsDeclined_) return;
    packsDeclined_ = std::move(ids);
    Q_EMIT languageChanged();
}

void FilesState::setInstallRequested(std::map<std::string, Instant> marks) {
    if (marks == installRequested_) return;
    installRequested_ = std::move(marks);
    Q_EMIT languageChanged();
}

}  // namespace tolvan::ui
