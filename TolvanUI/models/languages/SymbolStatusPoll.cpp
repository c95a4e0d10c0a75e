#include "TolvanUI/models/languages/SymbolStatusPoll.h"

#include <utility>

namespace tolvan::ui {
namespace {

SymbolStatusPoll::Answer settledAnswer(const TaskHandle<SymbolStatusPoll::Answer>& handle) {
    if (handle.result()) return *handle.result();
    return std::unexpected(APIError("internal", "The symbol status could not be read."));
}

}  // namespace

QCoro::Task<SymbolStatusPoll::Answer> SymbolStatusPoll::status(ClientCalls calls, Clock& clock,
                                                           std::string rootId, Clock::Duration maxAge) {
    if (const auto hit = known_.find(rootId); hit != known_.end() && clock.continuousNow() - hit->second.at < maxAge)
        co_return hit->second.status;
    if (const auto flight = asking_.find(rootId); flight != asking_.end()) {
        const auto handle = flight->second;
        co_await handle.finished();
        co_return settledAnswer(handle);
    }
    // The request records its own answer, so whoever joined it sees the same
    // outcome and the cache holds it even when the first caller went away.
    // The poll outlives the window that sent the request, and so its clock:
    // the answer is dated when it was asked for, never through that clock.
    std::weak_ptr<SymbolStatusPoll> weak = weak_from_this();
    const Clock::Instant asked = clock.continuousNow();
    auto body = [weak, calls, asked, rootId](CancelToken) -> QCoro::Task<Answer> {
        auto read = [rootId](TolvanClient& c) { return c.symbolStatus(rootId); };
        Answer answer = co_await calls.run(std::move(read));
        if (const auto poll = weak.lock()) {
            poll->asking_.erase(rootId);
            if (answer) poll->known_[rootId] = Known{*answer, asked};
        }
        co_return answer;
    };
    const auto handle = TaskHandle<Answer>::start(std::move(body));
    if (!handle.isDone()) asking_.emplace(rootId, handle);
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
