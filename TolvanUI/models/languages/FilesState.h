#pragma once
// The window's language state that its views share: the symbol index status
// the box last reported per file root, the language pack list, the install
// prompts answered "Not Now", the packs whose install was just asked for, and
// whether the index status popover is open. Every observed setter notifies
// only on a change. GUI thread only.

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/scope/languages/LanguageState.h"

namespace tolvan::ui {

class FilesState final : public LanguageState {
    Q_OBJECT
public:
    using LanguageState::LanguageState;

    bool statusDetailsOpen() const override { return statusDetailsOpen_; }
    void setStatusDetailsOpen(bool open) override;

    const std::map<std::string, SymbolStatus>& symbolStatus() const override { return symbolStatus_; }
    void setSymbolStatus(const std::string& rootId, const SymbolStatus& status);
    const std::vector<LanguagePackInfo>& packs() const override { return packs_; }
    void setPacks(std::vector<LanguagePackInfo> packs);

    // Why the last pack list read failed; the list read before it stays.
    const std::optional<APIError>& packsError() const { return packsError_; }
    void setPacksError(std::optional<APIError> error);
    // Roots whose last status read failed: their status is unknown and their
    // last one no longer counts as work under way.
    const std::map<std::string, APIError>& symbolStatusErrors() const { return symbolStatusErrors_; }
    void setSymbolStatusError(const std::string& rootId, std::optional<APIError> error);
    // The statuses of the roots whose last read succeeded.
    std::map<std::string, SymbolStatus> currentSymbolStatus() const;

    // Ids of install prompts the user declined for this box.
    const std::set<std::string>& packsDeclined() const { return packsDeclined_; }
    void setPacksDeclined(std::set<std::string> ids);
    // Pack id to when its install was last asked for (the window clock's
    // continuous instant); a mark lives a few seconds at most.
    using Instant = std::chrono::nanoseconds;
    const std::map<std::string, Instant>& installRequested() const { return installRequested_; }
    void setInstallRequested(std::map<std::string, Instant> marks);

    // Not observed: only the status poll reads them.
    // When the root's status was last asked for or received.
    std::map<std::string, Instant>& symbolStatusAt() { return symbolStatusAt_; }
    const std::map<std::string, Instant>& symbolStatusAt() const { return symbolStatusAt_; }
    // Asks the poll loop for a pass now instead of at the end of its wait.
    bool pollKick() const { return pollKick_; }
    void setPollKick(bool kick) { pollKick_ = kick; }

private:
    bool statusDetailsOpen_ = false;
    std::map<std::string, SymbolStatus> symbolStatus_;
    std::vector<LanguagePackInfo> packs_;
    std::optional<APIError> packsError_;
    std::map<std::string, APIError> symbolStatusErrors_;
    std::set<std::string> packsDeclined_;
    std::map<std::string, Instant> installRequested_;
    std::map<std::string, Instant> symbolStatusAt_;
    bool pollKick_ = false;
};

}  // namespace tolvan::ui
