#pragma once
// A saved connection as a row shows it: a 7-pixel dot in its environment's
// colour (green local, amber staging, red production), 6 pixels, then its
// name as plain text. Clicks pass through to the row beneath. GUI thread
// only.

#include <QWidget>

class QLabel;

namespace tolvan {
struct DBConnection;
}

namespace tolvan::ui {

class ConnectionLabel : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionLabel(const DBConnection& connection, QWidget* parent = nullptr);
    QString name() const;

private:
    QLabel* name_ = nullptr;
};

}  // namespace tolvan::ui
