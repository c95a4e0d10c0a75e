#pragma once
// Catches keys for the shortcuts sheet while it records one: while active,
// every key press in the program is turned into a chord and handed on, and
// reaches no window, menu or app-wide key; Shift tapped twice on its own
// hands on the Shift Shift chord. Inactive, it lets everything through.
// GUI thread only.

#include <functional>

#include <QObject>

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/runtime/keys/DoubleShift.h"

namespace tolvan::ui {

class KeyRecorder : public QObject {
    Q_OBJECT
public:
    using Take = std::function<void(const KeyChord&)>;

    explicit KeyRecorder(Take take, QObject* parent = nullptr);
    ~KeyRecorder() override;

    // Any number of times with the same value.
    void setActive(bool active);
    bool isActive() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Take take_;
    bool active_ = false;
    DoubleShift doubleShift_;
};

}  // namespace tolvan::ui
