#pragma once
// For start-up measurements: when TOLVAN_REPORT_FIRST_PAINT is set, the
// program prints one line to standard output once the first project window
// has painted after it was shown. Nothing happens without the variable.

#include <QObject>

class QWidget;

namespace tolvan::ui {

class FirstPaintReport : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kVariable = "TOLVAN_REPORT_FIRST_PAINT";
    static constexpr const char* kLine = "tolvanbox: first window painted\n";

    // Watches `window` when the variable is set; the report deletes itself
    // after its line, or with the window.
    static void watch(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstPaintReport(QWidget* window);
};

}  // namespace tolvan::ui
