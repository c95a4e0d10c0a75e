#pragma once
// A badge: text on a tinted ground, or white on a solid one. GUI thread only.

#include <QColor>
#include <QWidget>

namespace tolvan::ui {

class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString& text, const QColor& color, bool solid, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_;
    bool solid_;
};

}  // namespace tolvan::ui
