#pragma once
// The window's language state that its views share: the symbol index status
// the box last reported per file root, the language pack list, and whether
// the index status popover is open. Every setter notifies only on a change.
// GUI thread only.

#include <map>
#include <string>
#include <vector>

#include <QObject>

#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"

namespace tolvan::ui {

class FilesState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool statusDetailsOpen() const { return statusDetailsOpen_; }
    void setStatusDetailsOpen(bool open);

    // Root id to the status the box last gave; a failed read keeps the old one.
    const std::map<std::string, SymbolStatus>& symbolStatus() const { return symbolStatus_; }
    void setSymbolStatus(const std::string& rootId, const SymbolStatus& status);
    const std::vector<LanguagePackInfo>& packs() const { return packs_; }
    void setPacks(std::vector<LanguagePackInfo> packs);

Q_SIGNALS:
    void statusDetailsOpenChanged();
    void languageChanged();  // statuses, packs

private:
    bool statusDetailsOpen_ = false;
    std::map<std::string, SymbolStatus> symbolStatus_;
    std::vector<LanguagePackInfo> packs_;
};

}  // namespace tolvan::ui
