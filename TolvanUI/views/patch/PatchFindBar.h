#pragma once
// The find bar over one patch pane: a search field, next and previous
// match, and Done. The patch is read-only, so there is no replace row.
// Searching is plain text, ignoring case, wrapping at the ends, over the
// shown document's text; a match becomes the text view's selection and is
// scrolled into view. Escape or Done closes the bar and gives the text view
// the focus back. GUI thread only.

#include <optional>

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tolvan::ui {

class PatchScrollView;

class PatchFindBar : public QWidget {
    Q_OBJECT
public:
    explicit PatchFindBar(PatchScrollView& pane);

    // Shows the bar, the field holding `seed` when one is given, and
    // focuses the field.
    void open(const std::optional<QString>& seed);
    void close();
    // The next (or previous) match after (before) the selection, wrapping
    // around; false when there is none or the field is empty.
    bool findNext(bool backwards);

    QLineEdit* findField() const { return find_; }
    QLabel* note() const { return note_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // Shown or hidden: the pane makes room for the bar.
    void visibilityChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool findFrom(qsizetype position, bool backwards);

    PatchScrollView& pane_;
    QLineEdit* find_ = nullptr;
    QLabel* note_ = nullptr;
    qsizetype anchor_ = 0;  // where typing in the field searches from
};

}  // namespace tolvan::ui
