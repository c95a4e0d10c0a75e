#pragma once
// The shell card's command field: plain text that grows from one to eight
// lines. Return runs; Shift+Return and Alt+Return put a line break in;
// Down in an empty field and Ctrl+Space open the command picker. GUI thread
// only.

#include <QPlainTextEdit>

namespace tolvan::ui {

class ShellCommandField : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 8;
    explicit ShellCommandField(QWidget* parent = nullptr);
    // Shows `text` without announcing it as typed.
    void showText(const QString& text);

Q_SIGNALS:
    void submitted();
    void pickerWanted();
    void typed(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    bool showing_ = false;
};

}  // namespace tolvan::ui
