#pragma once
// A short note a card shows in place of its own text for a while ("Copied
// 3 rows", "Saved 1 change"): shown until its time is up, unless a newer
// note replaces it first. The clock is the window's, so tests move time by
// hand. A note that goes ends its wait with it. GUI thread only.

#include <optional>

#include <QObject>
#include <QString>

#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class TimedNote : public QObject {
    Q_OBJECT
public:
    TimedNote(Clock& clock, Clock::Duration shownFor, QObject* parent = nullptr);
    ~TimedNote() override;
    TimedNote(const TimedNote&) = delete;
    TimedNote& operator=(const TimedNote&) = delete;

    const std::optional<QString>& text() const { return text_; }
    void show(const QString& note);

Q_SIGNALS:
    void changed();

private:
    void setText(std::optional<QString> note);

    Clock& clock_;
    const Clock::Duration shownFor_;
    std::optional<QString> text_;
    TaskHandle<> shown_;  // waits out the note shown last
};

}  // namespace tolvan::ui
