#pragma once
// A file card's text as the user edits it, beside the text last saved to (or
// read from) disk that tells whether it is dirty. From the user's first edit
// on, the shown editor holds the text and this reads it from there whenever
// it is asked, rather than holding a copy: a copy shared with the editor
// would make its next keystroke copy the whole text. Part of the card's
// FileCardModel and reached through its editing(); the card is told when the
// text starts or stops being dirty. GUI thread only.

#include <functional>
#include <optional>

#include <QString>

class QObject;

namespace tolvan::ui {

class FileCardEditing {
public:
    using TextSource = std::function<const QString&()>;

    // `dirtyChanged`: the text started or stopped differing from the saved one.
    explicit FileCardEditing(std::function<void()> dirtyChanged);
    FileCardEditing(const FileCardEditing&) = delete;
    FileCardEditing& operator=(const FileCardEditing&) = delete;

    // The shown editor's own text while it holds the user's edits, else the
    // one kept here.
    const QString& text() const { return sourceLive_ ? textSource_() : text_; }
    const std::optional<QString>& savedText() const { return savedText_; }
    // Texts of different lengths differ without a look at their units.
    bool isDirty() const { return savedText_ && text() != *savedText_; }
    // A text put in from outside the shown editor; it stands until the
    // editor's next edit.
    void setText(const QString& text);
    // `owner` is the view; another owner's source takes over from it, and
    // detaching (before the editor goes) takes its text over, so no edit is
    // lost.
    void attachTextSource(const QObject* owner, TextSource source);
    void detachTextSource(const QObject* owner);
    // The user edited `owner`'s text, which is now `now`; from an owner
    // that is not the source (a view taken over by another) it is a text
    // put in from outside.
    void sourceEdited(const QObject* owner, const QString& now);
    // The card's own text from the disk or a merge; false when it is the
    // text already there.
    bool replaceText(QString text);
    void setSavedText(std::optional<QString> text);

private:
    void noteDirtiness(bool dirty);

    std::function<void()> dirtyChanged_;
    QString text_;  // empty while the source holds the text
    TextSource textSource_;
    const QObject* textOwner_ = nullptr;
    bool sourceLive_ = false;
    std::optional<QString> savedText_;
    bool wasDirty_ = false;
};

}  // namespace tolvan::ui
