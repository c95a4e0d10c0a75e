#pragma once
// What a sidebar list shows while it has nothing to list: one sentence and
// a button that adds the first item, with its tool tip. GUI thread only.

#include <QWidget>

class QLabel;

namespace tolvan::ui {

class PartButton;

class SidebarEmpty : public QWidget {
    Q_OBJECT
public:
    SidebarEmpty(const QString& text, const QString& action, const QString& help, QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }
    PartButton* button() const { return button_; }

Q_SIGNALS:
    void addClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolor();

    QLabel* text_ = nullptr;
    PartButton* button_ = nullptr;
};

}  // namespace tolvan::ui
