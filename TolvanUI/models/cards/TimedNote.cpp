#include "TolvanUI/models/cards/TimedNote.h"

#include <QPointer>

#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

TimedNote::TimedNote(Clock& clock, Clock::Duration shownFor, QObject* parent)
    : QObject(parent), clock_(clock), shownFor_(shownFor) {}

TimedNote::~TimedNote() = default;

void TimedNote::setText(std::optional<QString> note) {
    setIfChanged(this, text_, std::move(note), &TimedNote::changed);
}

void TimedNote::show(const QString& note) {
    setText(note);
    QPointer<TimedNote> weak(this);
    Clock* clock = &clock_;
    const Clock::Duration shownFor = shownFor_;
    // The task keeps its own copies; the note it clears is the one it showed.
    TaskHandle<>::start([weak, clock, shownFor, note](CancelToken token) -> QCoro::Task<> {
        co_await clock->sleep(shownFor, token);
        if (weak && weak->text_ == note) weak->setText(std::nullopt);
    });
}

}  // namespace tolvan::ui
