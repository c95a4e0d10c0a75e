#pragma once
// A card's title on one line: "head → tail" titles give way in the head
// first and show the tail in the secondary colour; other titles elide in the
// middle when they hold a path, else at the end. GUI thread only.

#include <QWidget>

namespace tolvan::ui {

class CardTitle : public QWidget {
    Q_OBJECT
public:
    explicit CardTitle(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    const QString& title() const { return title_; }
    // The text as drawn at the current width (for tests and accessibility).
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Pieces {
        QString head;
        QString tail;
    };
    Pieces elided() const;

    QString title_;
};

}  // namespace tolvan::ui
