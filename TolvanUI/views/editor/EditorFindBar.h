#pragma once
// The find bar above an editor's text: a search field (with a replace row
// in find-and-replace mode), next and previous match, replace and replace
// all, and Done. Searching is plain text, ignoring case, wrapping at the
// ends; typing in the field selects the first match from where the search
// started. Escape or Done closes it and gives the editor the focus. GUI
// thread only.

#include <optional>

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tolvan::ui {

class EditorFindBar : public QWidget {
    Q_OBJECT
public:
    explicit EditorFindBar(QPlainTextEdit* editor);

    // Shows the bar (with the replace row when `replace`), the field holding
    // `seed` when one is given, and focuses the field.
    void open(bool replace, const std::optional<QString>& seed);
    void close();
    // The next (or previous) match of the field's text after (before) the
    // selection, wrapping around; false when there is none.
    bool findNext(bool backwards);
    // Replaces the selected match, then selects the next one.
    bool replace();
    // Replaces every match as one undoable edit; answers how many.
    int replaceAll();

    bool replaces() const;
    QLineEdit* findField() const { return find_; }
    QLineEdit* replaceField() const { return with_; }
    QLabel* note() const { return note_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finishFilling();
    bool findFrom(int position, bool backwards);
    bool selectionMatches() const;

    QPlainTextEdit* editor_;
    QWidget* replaceRow_ = nullptr;
    QLineEdit* find_ = nullptr;
    QLineEdit* with_ = nullptr;
    QLabel* note_ = nullptr;
    int anchor_ = 0;  // where typing in the field searches from
};

}  // namespace tolvan::ui
