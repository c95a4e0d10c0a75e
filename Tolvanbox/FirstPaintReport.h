#pragma once
// For start-up measurements: when TOLVAN_REPORT_FIRST_PAINT is set, the
// program prints one line to standard output once the first project window
// has painted after it was shown, and another once a window's first loads
// have ended (its workspace is on screen and takes keys for its cards).
// Nothing happens without the variable.

#include <QObject>

class QWidget;

namespace tolvan::ui {

class FirstPaintReport : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kVariable = "TOLVAN_REPORT_FIRST_PAINT";
    static constexpr const char* kLine = "tolvanbox: first window painted\n";
    static constexpr const char* kLoadedLine = "tolvanbox: first loads ended\n";

    // Watches `window` when the variable is set; the report deletes itself
    // after its line, or with the window.
    static void watch(QWidget* window);
    // Says that a window's first loads ended, the first time only.
    static void loadsEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstPaintReport(QWidget* window);
};

}  // namespace tolvan::ui
