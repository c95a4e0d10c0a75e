#pragma once
// Escape closes a secondary window (Settings, About) as it closes a sheet.
// The key reaches the window only when no view inside it used it first (a
// field with a completion list, a key being recorded, an open menu), so
// those keep their own Escape. GUI thread only.

#include <QObject>

class QWidget;

namespace tolvan::ui {

class EscapeCloses : public QObject {
    Q_OBJECT
public:
    // Lives as the window's child.
    static void install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EscapeCloses(QWidget* window);
};

}  // namespace tolvan::ui
