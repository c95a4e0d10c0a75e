#pragma once
// The editable result text of one merge part: a plain-text editor without
// a frame, background or scrolling of its own that grows with its text, so
// the merge window's one scroll view moves every part together. It tells
// of user edits only, never of text set from the session. GUI thread only.

#include <QTextEdit>

namespace tolvan::ui {

class FileMergeEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit FileMergeEditor(QWidget* parent = nullptr);

    // Replaces the text unless it is already shown; no edit is reported.
    void showText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void edited(const QString& text);

private:
    void fitHeight();

    bool setting_ = false;
};

}  // namespace tolvan::ui
