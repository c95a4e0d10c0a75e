#pragma once
// A settings form: a scrolling column of titled sections, each a rounded
// group of rows (a label at the left, its control at the right) with an
// optional muted footer below. Panes build their content with it and keep
// the widgets they update. GUI thread only.

#include <QScrollArea>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tolvan::ui {

class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMargin = 20;
    static constexpr int kSectionSpacing = 18;

    explicit SettingsForm(QWidget* parent = nullptr);

    // A new section at the end; its rows go into the returned group.
    class Section;
    Section* addSection(const QString& title);
    // Ends the column: the sections keep their height at the top.
    void finish();

protected:
    void changeEvent(QEvent* event) override;

private:
    QVBoxLayout* column_ = nullptr;
};

class SettingsForm::Section : public QWidget {
public:
    explicit Section(const QString& title, QWidget* parent = nullptr);

    // A row with a label and a control at the right, or filling the rest of
    // the row with `fill`; returns the label.
    QLabel* addRow(const QString& label, QWidget* control, bool fill = false);
    // A control at the trailing end of the title line (a titled section only).
    void addHeaderWidget(QWidget* widget);
    // A row whose control spans the whole width.
    void addWide(QWidget* control);
    // The muted sentence under the group; replaces an earlier one.
    QLabel* setFooter(const QString& text);
    QLabel* footer() const { return footer_; }

private:
    QHBoxLayout* header_ = nullptr;
    QWidget* group_ = nullptr;
    QGridLayout* rows_ = nullptr;
    QLabel* footer_ = nullptr;
    int nextRow_ = 0;
};

}  // namespace tolvan::ui
