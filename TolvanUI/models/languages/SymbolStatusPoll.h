#pragma once
// The symbol status of a box's roots, shared by every window of that box:
// an answer younger than the caller's largest age is reused, and a request
// already in flight for a root is joined instead of sent again. A failed
// request answers its error and keeps the last answer. Forgetting makes the
// next caller ask anew: a request sent before it is neither joined nor kept,
// since its answer may tell of the box from before what the forgetting was
// for (an install just asked). GUI thread only.

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class SymbolStatusPoll : public std::enable_shared_from_this<SymbolStatusPoll> {
public:
    using Answer = std::expected<SymbolStatus, APIError>;
    struct Known {
        SymbolStatus status;
        Clock::Instant at{};
    };

    // Reused when younger than `maxAge` (strictly); otherwise joins the
    // request in flight or sends one.
    QCoro::Task<Answer> status(ClientCalls calls, Clock& clock, std::string rootId, Clock::Duration maxAge);
    // Forgets the cached answers, so the next caller asks the box; requests
    // in flight still answer their own callers.
    void forgetKnown() {
        known_.clear();
        ++forgets_;
    }

    const std::map<std::string, Known>& known() const { return known_; }
    bool isAsking(const std::string& rootId) const { return asking_.contains(rootId); }

    // The box's pack list is the same for all its windows, but each reads
    // its own copy: a window that finds the list changed (a pack installed
    // or removed through it) counts it here, and the others read theirs
    // again when the count moved past the one they last saw.
    void notePacksChanged() { ++packsChanges_; }
    std::uint64_t packsChanges() const { return packsChanges_; }

private:
    struct Flight {
        TaskHandle<Answer> handle;
        std::uint64_t forgets = 0;  // forgetKnown calls before it was sent
    };

    std::map<std::string, Known> known_;
    std::map<std::string, Flight> asking_;
    std::uint64_t forgets_ = 0;
    std::uint64_t packsChanges_ = 0;
};

// One poll per box name. The process has one registry that windows use;
// tests make their own so no answer outlives a test.
class SymbolStatusPolls {
public:
    static const std::shared_ptr<SymbolStatusPolls>& process();
    // The box's poll, made on the first use of its name; never removed.
    std::shared_ptr<SymbolStatusPoll> shared(const QString& boxName);

private:
    std::map<QString, std::shared_ptr<SymbolStatusPoll>> polls_;
};

}  // namespace tolvan::ui
