#pragma once
// The common frame of the program's sheets: a title line (shortened in the
// middle when long), the body, and a bottom bar with a short status on the
// left and the buttons on the right. Forms in the body take the sheet's
// flush metrics. A window-modal dialog opened with open(). GUI thread only.

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tolvan::ui {

class PartButton;

class PartSheet : public QDialog {
    Q_OBJECT
public:
    explicit PartSheet(const QString& title, QWidget* parent = nullptr);

    void setContent(QWidget* content);
    void setTitle(const QString& title);
    void setStatus(const QString& status);
    // A control in the status place, before the status text and left of the
    // buttons, left to right in the order added (a copy button, Test).
    void addStatusWidget(QWidget* widget);
    QLabel* statusLabel() const { return status_; }
    // Buttons appear left to right in the order added.
    PartButton* addButton(const QString& text, bool primary);
    QString shownTitle() const;
    QWidget* content() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void elideTitle();

    QString title_;
    QLabel* titleLabel_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
};

}  // namespace tolvan::ui
