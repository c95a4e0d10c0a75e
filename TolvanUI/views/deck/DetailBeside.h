#pragma once
// A main view with an optional 300-pixel detail column beside it, parted by
// a hairline; the main view keeps the rest of the width. GUI thread only.

#include <QWidget>

namespace tolvan::ui {

class DetailBeside : public QWidget {
    Q_OBJECT
public:
    DetailBeside(QWidget* main, QWidget* detail, QWidget* parent = nullptr);
    void setShowsDetail(bool shows);
    bool showsDetail() const { return shows_; }

private:
    QWidget* rule_ = nullptr;
    QWidget* detail_ = nullptr;
    bool shows_ = false;
};

}  // namespace tolvan::ui
