#include "TolvanUI/models/cards/TimedNote.h"

#include <QPointer>

#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

TimedNote::TimedNote(Clock& clock, Clock::Duration shownFor, QObject* parent)
    : QObject(parent), clock_(clock), shownFor_(shownFor) {}

// The wait would otherwise sleep on past the note, to the program's exit.
TimedNote::~TimedNote() { shown_.cancel(); }

void TimedNote::setText(std::optional<QString> note) {
    setIfChanged(this, text_, std::move(note), &TimedNote::changed);
}

void TimedNote::show(const QString& note) {
    setText(note);
    QPointer<TimedNote> weak(this);
    Clock* clock = &clock_;
    const Clock::Duration shownFor = shownFor_;
    // The task keeps its own copies; the note it clears is the one it showed.
    // A newer note waits on its own: the older wait has nothing left to do.
    shown_.cancel();
    shown_ = TaskHandle<>::start([weak, clock, shownFor, note](CancelToken token) -> QCoro::Task<> {
        if (!co_await clock->sleep(shownFor, token)) co_return;  // replaced, or the note went
        if (weak && weak->text_ == note) weak->setText(std::nullopt);
    });
}

}  // namespace tolvan::ui
