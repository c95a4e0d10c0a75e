#pragma once
// A one-line text in a crowded row that gives up room before the row's
// controls do: where it no longer fits it ends in "…" instead of being cut
// through a letter, and its whole text is its tooltip then. Plain text only.
// GUI thread only.

#include <QLabel>
#include <QString>

namespace tolvan::ui {

class ElidedText : public QLabel {
public:
    explicit ElidedText(QWidget* parent = nullptr);

    // Sets the whole text; what shows is cut to the width the row gives it.
    void setWhole(const QString& text);
    const QString& whole() const { return whole_; }
    bool elided() const { return text() != whole_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString whole_;
};

}  // namespace tolvan::ui
