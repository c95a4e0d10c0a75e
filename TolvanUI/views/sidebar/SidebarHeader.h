#pragma once
// The heading of a foldable sidebar section: a fold button made of the
// chevron, the section's title and, only while folded, a short summary,
// then the section's own trailing controls on the same line. A click
// anywhere on the button flips the fold; the section keeps the value and
// stores it where it wants. GUI thread only.

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace tolvan::ui {

class SectionLabel;

// The fold button: its whole rectangle, empty space included, takes the click.
class SidebarFoldButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarFoldButton(QWidget* parent = nullptr) : QAbstractButton(parent) {}
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class SidebarHeader : public QWidget {
    Q_OBJECT
public:
    SidebarHeader(const QString& title, bool folded, int top, QWidget* parent = nullptr);

    bool folded() const { return folded_; }
    // From the section: shows the value, announces nothing.
    void setFolded(bool folded);
    // Shown beside the title while folded, verbatim.
    void setDetail(const QString& detail);
    // Controls after the fold button, in order.
    void addTrailing(QWidget* widget);

    SidebarFoldButton* button() const { return button_; }
    QLabel* detailLabel() const { return detail_; }
    SectionLabel* titleLabel() const { return title_; }
    // "Fold <title>" while open, "Unfold <title>" while folded.
    static QString accessibleText(const QString& title, bool folded);

Q_SIGNALS:
    // The user flipped the fold; the value is the new one.
    void foldedToggled(bool folded);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void recolor();

    QString titleText_;
    bool folded_ = false;
    QString detailText_;
    SidebarFoldButton* button_ = nullptr;
    QWidget* chevron_ = nullptr;
    SectionLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    QHBoxLayout* row_ = nullptr;
};

}  // namespace tolvan::ui
