#pragma once
// The list of SQL completions under the word being typed, for one text
// input (an editor's text view or a one-line field): after each edit the
// owner calls offer(), which asks the completer when the character before
// the caret allows it and opens, moves or closes the list. Up and Down move
// through the rows, Tab or Return insert the highlighted entry in place of
// the typed part, a click inserts the clicked one, Escape closes. The text
// input keeps the keyboard: keys that reach the list's window go back to it,
// and the list reads the input's keys before the input does (claiming its
// keys over shortcuts while it shows). Moving the caret off the word, a
// selection, or leaving the input closes it. GUI thread only.

#include <functional>
#include <vector>

#include <QFrame>
#include <QPointer>

#include "TolvanCore/db/completion/SQLCompletion.h"

class QListView;
class QKeyEvent;

namespace tolvan::ui {

class CompletionPopupRows;

class CompletionPopup : public QFrame {
    Q_OBJECT
public:
    using Complete = std::function<SQLCompletion::Result(const QString& text, int caret)>;

    // `input` is a QPlainTextEdit or a QLineEdit; the list lives with it.
    explicit CompletionPopup(QWidget* input);
    ~CompletionPopup() override;

    // After an edit of the input's text: completes at the caret with
    // `complete`, when the character before it allows, and opens the list
    // (after a space only with `completeAfterSpace` or an eager answer).
    // `spaceAfterColumn`: an accepted column is followed by one space.
    void offer(bool completeAfterSpace, bool spaceAfterColumn, const Complete& complete);
    // Inserts the entry of `row`; out of range or without an input only closes.
    void accept(int row);
    void dismiss();

    bool isOpen() const { return isVisible(); }
    const std::vector<SQLCompletion::Entry>& entries() const { return entries_; }
    QStringList entryTexts() const;
    int selectedRow() const { return selected_; }
    const SQLRange& range() const { return range_; }
    const QString& partial() const { return partial_; }
    QListView* list() const { return list_; }
    // Where the top left of the list goes on the screen for the word's start.
    QPoint anchorPoint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool takeKey(QKeyEvent* press);
    void select(int row);
    void place();
    void applyColors();

    QPointer<QWidget> input_;
    QListView* list_ = nullptr;
    CompletionPopupRows* rows_ = nullptr;
    std::vector<SQLCompletion::Entry> entries_;
    SQLRange range_;
    QString partial_;
    int selected_ = 0;
    bool spaceAfterColumn_ = false;
    bool accepting_ = false;
};

}  // namespace tolvan::ui
