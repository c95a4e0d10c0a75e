#pragma once
// The window's language state as its status bar reads it, beside the symbol
// index status per root: the language pack list and whether the index
// status popover is open, with its signal. Implemented by the window's
// FilesState. GUI thread only.

#include <vector>

#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanUI/models/scope/SymbolStatusReads.h"

namespace tolvan::ui {

class LanguageState : public SymbolStatusReads {
    Q_OBJECT
public:
    using SymbolStatusReads::SymbolStatusReads;

    virtual const std::vector<LanguagePackInfo>& packs() const = 0;
    virtual bool statusDetailsOpen() const = 0;
    virtual void setStatusDetailsOpen(bool open) = 0;

Q_SIGNALS:
    void statusDetailsOpenChanged();
};

}  // namespace tolvan::ui
