#pragma once
// The in-place editor over one grid cell: a one-line field, or a text box
// of several lines for a value that holds line breaks. Enter commits a
// one-line field and Ctrl+Enter a multi-line one (where Enter starts a new
// line); Escape discards; Tab and Shift+Tab commit and move to the
// neighbouring cell; losing the keyboard commits (a popup or another window
// taking it for a while does not). It reports how editing ended once, and
// decides nothing else. GUI thread only.

#include <QFrame>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace tolvan::ui {

class GridCellEditor : public QFrame {
    Q_OBJECT
public:
    enum class End { Commit, Cancel, Next, Previous };

    GridCellEditor(const QString& text, const QString& placeholder, bool multiLine, QWidget* parent);

    // The text as the cell's value: a multi-line box gives line feeds again
    // (its document keeps paragraphs apart otherwise), and "\r\n" when the
    // value it was opened with used them; no-break spaces stay as they are.
    QString text() const;
    bool isMultiLine() const { return lines_ != nullptr; }
    // Takes the keyboard and selects all of the text.
    void begin();
    QWidget* input() const;

Q_SIGNALS:
    void ended(tolvan::ui::GridCellEditor::End how);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(End how);

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    bool finished_ = false;
    bool crlf_ = false;  // the value's lines ended in "\r\n"
};

}  // namespace tolvan::ui
