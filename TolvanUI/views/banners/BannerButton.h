#pragma once
// The plain, semibold accent-coloured text button of the banners; it keeps
// its natural size. GUI thread only.

#include <QPushButton>

namespace tolvan::ui {

class BannerButton : public QPushButton {
    Q_OBJECT
public:
    explicit BannerButton(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tolvan::ui
