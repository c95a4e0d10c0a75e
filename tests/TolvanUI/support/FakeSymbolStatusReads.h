#pragma once
// The roots' symbol index status for the tests of a part that reads it:
// what the test stores, announced with languageChanged. GUI thread only.

#include <map>
#include <string>
#include <utility>

#include "TolvanUI/models/scope/SymbolStatusReads.h"

namespace tolvan::ui::testing {

class FakeSymbolStatusReads final : public SymbolStatusReads {
public:
    void store(const std::string& rootId, SymbolStatus status) {
        statuses[rootId] = std::move(status);
        Q_EMIT languageChanged();
    }
    const std::map<std::string, SymbolStatus>& symbolStatus() const override { return statuses; }

    std::map<std::string, SymbolStatus> statuses;
};

}  // namespace tolvan::ui::testing
