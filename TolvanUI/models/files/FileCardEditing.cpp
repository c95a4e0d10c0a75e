#include "TolvanUI/models/files/FileCardEditing.h"

#include <utility>

namespace tolvan::ui {

FileCardEditing::FileCardEditing(std::function<void()> dirtyChanged) : dirtyChanged_(std::move(dirtyChanged)) {}

void FileCardEditing::noteDirtiness(bool dirty) {
    if (dirty == wasDirty_) return;
    wasDirty_ = dirty;
    dirtyChanged_();
}

void FileCardEditing::setText(const QString& text) {
    if (!sourceLive_ && text == text_) return;
    sourceLive_ = false;
    text_ = text;
    // The header's unsaved mark and the close question follow dirtiness;
    // the body's draft is read at the next snapshot, so a keystroke that
    // keeps the card dirty tells nobody.
    noteDirtiness(isDirty());
}

void FileCardEditing::attachTextSource(const QObject* owner, TextSource source) {
    if (textOwner_ && textOwner_ != owner) detachTextSource(textOwner_);
    textOwner_ = owner;
    textSource_ = std::move(source);
}

void FileCardEditing::detachTextSource(const QObject* owner) {
    if (!owner || owner != textOwner_) return;
    if (sourceLive_) text_ = textSource_();
    sourceLive_ = false;
    textSource_ = {};
    textOwner_ = nullptr;
}

void FileCardEditing::sourceEdited(const QObject* owner, const QString& now) {
    if (!textSource_ || owner != textOwner_) {
        setText(now);
        return;
    }
    if (!sourceLive_) {
        sourceLive_ = true;
        text_ = QString();  // the source holds it now
    }
    // Lengths first: a keystroke that changes the length costs no compare.
    noteDirtiness(savedText_ && now != *savedText_);
}

bool FileCardEditing::replaceText(QString text) {
    if (text == this->text()) return false;
    sourceLive_ = false;
    text_ = std::move(text);
    wasDirty_ = isDirty();
    return true;
}

void FileCardEditing::setSavedText(std::optional<QString> text) {
    savedText_ = std::move(text);
    wasDirty_ = isDirty();
}

}  // namespace tolvan::ui
