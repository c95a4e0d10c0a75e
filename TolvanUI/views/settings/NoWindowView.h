#pragma once
// What a window-bound Settings tab shows while no project window is open:
// a window symbol, the title "No Window" and a line saying why. GUI thread
// only.

#include <QWidget>

namespace tolvan::ui {

class NoWindowView : public QWidget {
    Q_OBJECT
public:
    explicit NoWindowView(const QString& description, QWidget* parent = nullptr);
};

}  // namespace tolvan::ui
