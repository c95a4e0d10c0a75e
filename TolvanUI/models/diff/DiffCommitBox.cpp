/*
 * Keeps a commit message and an amend flag behind one shared signal; only a message that
 * setIfChanged reports as changed also runs the callback, which may be empty.
 */
#include "TolvanUI/models/diff/DiffCommitBox.h"

#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

DiffCommitBox::DiffCommitBox(std::function<void()> onMessage, QObject* parent)
    : QObject(parent), onMessage_(std::move(onMessage)) {}

void DiffCommitBox::setMessage(const QString& message) {
    if (setIfChanged(this, message_, message, &DiffCommitBox::changed) && onMessage_) onMessage_();
}

void DiffCommitBox::setAmend(bool on) { setIfChanged(this, amend_, on, &DiffCommitBox::changed); }

}  // namespace tolvan::ui
