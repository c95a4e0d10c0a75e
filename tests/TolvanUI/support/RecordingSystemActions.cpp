/*
 * Records each request and answers from state the test set beforehand. The three pickers share
 * pick(), and with it one log and one queue of answers, so scripted answers go out in call order
 * whatever the kind of picker.
 */
#include "tests/TolvanUI/support/RecordingSystemActions.h"

#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui::testing {

bool RecordingSystemActions::openUrl(const QUrl& url) {
    if (!isOpenableUrl(url)) {
        refused.push_back(url);
        return false;
    }
    opened.push_back(url);
    return true;
}

QCoro::Task<std::optional<QString>> RecordingSystemActions::pick(PickRequest request) {
    picks.push_back(request);
    std::optional<QString> answer;
    if (!pickAnswers_.empty()) {
        // Taken before the await, so a picker opened meanwhile gets the next answer. A queued
        // nullopt cancels too, and uses up its turn.
        answer = std::move(pickAnswers_.front());
        pickAnswers_.pop_front();
    }
    // A panel answers later, never inside the call that opened it.
    const auto wake = Wakeup<bool>::make();
    wake->fire(true);
    co_await *wake;
    co_return answer;
}

QCoro::Task<std::optional<QString>> RecordingSystemActions::pickOpenFile(PickRequest request) {
    return pick(std::move(request));
}
QCoro::Task<std::optional<QString>> RecordingSystemActions::pickSaveFile(PickRequest request) {
    return pick(std::move(request));
}
QCoro::Task<std::optional<QString>> RecordingSystemActions::pickFolder(PickRequest request) {
    return pick(std::move(request));
}

}  // namespace tolvan::ui::testing
