#pragma once
// A key or chord in an outlined box, as panel hints and pickers show keys.
// GUI thread only.

#include <QWidget>

namespace tolvan::ui {

class KeyCap : public QWidget {
    Q_OBJECT
public:
    explicit KeyCap(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace tolvan::ui
