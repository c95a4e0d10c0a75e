#include "TolvanUI/models/languages/SymbolStatusPoll.h"

#include <utility>

#include "TolvanCore/client/TolvanSymbolsClient.h"

namespace tolvan::ui {
namespace {

SymbolStatusPoll::Answer settledAnswer(const TaskHandle<SymbolStatusPoll::Answer>& handle) {
    if (handle.result()) return *handle.result();
    return std::unexpected(APIError(std::string(internalCode), "The symbol status could not be read."));
}

}  // namespace

QCoro::Task<SymbolStatusPoll::Answer> SymbolStatusPoll::status(ClientCalls calls, Clock& clock, std::string rootId,
                                                               Clock::Duration maxAge) {
    if (const auto hit = known_.find(rootId); hit != known_.end() && clock.continuousNow() - hit->second.at < maxAge)
        co_return hit->second.status;
    if (const auto flight = asking_.find(rootId); flight != asking_.end() && flight->second.forgets == forgets_) {
        const auto handle = flight->second.handle;
        co_await handle.finished();
        co_return settledAnswer(handle);
    }
    // The request records its own answer, so whoever joined it sees the same
    // outcome and the cache holds it even when the first caller went away.
    // The poll outlives the window that sent the request, and so its clock:
    // the answer is dated when it was asked for, never through that clock.
    std::weak_ptr<SymbolStatusPoll> weak = weak_from_this();
    const Clock::Instant asked = clock.continuousNow();
    const std::uint64_t forgets = forgets_;
    auto body = [weak, calls, asked, rootId, forgets](CancelToken) -> QCoro::Task<Answer> {
        auto read = [rootId](TolvanSymbolsClient& c) { return c.symbolStatus(rootId); };
        Answer answer = co_await calls.run(std::move(read));
        if (const auto poll = weak.lock()) {
            // A later request may have taken this one's place after a forget.
            if (const auto flight = poll->asking_.find(rootId);
                flight != poll->asking_.end() && flight->second.forgets == forgets)
                poll->asking_.erase(flight);
            if (answer && forgets == poll->forgets_) poll->known_[rootId] = Known{*answer, asked};
        }
        co_return answer;
    };
    const auto handle = TaskHandle<Answer>::start(std::move(body));
    if (!handle.isDone()) asking_.insert_or_assign(rootId, Flight{handle, forgets});
    co_await handle.finished();
    co_return settledAnswer(handle);
}

const std::shared_ptr<SymbolStatusPolls>& SymbolStatusPolls::process() {
    static const auto registry = std::make_shared<SymbolStatusPolls>();
    return registry;
}

std::shared_ptr<SymbolStatusPoll> SymbolStatusPolls::shared(const QString& boxName) {
    auto& poll = polls_[boxName];
    if (!poll) poll = std::make_shared<SymbolStatusPoll>();
    return poll;
}

}  // namespace tolvan::ui
