/*
 * Builds the scrolling form that the panes fill. addSection appends a Section to one column, the
 * Section puts its rows into a two-column grid inside a painted group, and finish closes the
 * column with a stretch. Rows are placed by a running index, so they appear in the order they were
 * added. On a palette change the form hands itself to HostPalette to apply the tones again, while
 * the group picks dark or light at each paint.
 */
#include "TolvanUI/views/settings/SettingsForm.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "TolvanUI/views/server/HostPalette.h"

namespace tolvan::ui {
namespace {

// The rounded group behind a section's rows.
class SectionGroup : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = HostPalette::isDark(this);
        QPainterPath path;
        // A one-pixel line is centred on its path, so the half-pixel inset keeps the border inside
        // the widget and on whole pixels: at width 100 the path runs from 0.5 to 99.5.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(path, dark ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 8));
        painter.setPen(HostPalette::divider(dark));
        painter.drawPath(path);
    }
};

}  // namespace

SettingsForm::SettingsForm(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Makes the content follow the viewport's width, so the rows stretch and shrink with the
    // window.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column_->setSpacing(kSectionSpacing);
    setWidget(content);
}

SettingsForm::Section* SettingsForm::addSection(const QString& title) {
    auto* section = new Section(title, widget());
    column_->addWidget(section);
    return section;
}

void SettingsForm::finish() { column_->addStretch(1); }

void SettingsForm::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) HostPalette::applyTones(this);
}

SettingsForm::Section::Section(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // An untitled section leaves header_ null, which addHeaderWidget checks.
    if (!title.isEmpty()) {
        QLabel* heading = HostPalette::label(title, 13, HostPalette::Tone::Primary, false, QFont::DemiBold);
        heading->setObjectName(QStringLiteral("sectionTitle"));
        header_ = new QHBoxLayout;
        header_->setContentsMargins(0, 0, 0, 0);
        header_->setSpacing(8);
        header_->addWidget(heading);
        header_->addStretch(1);
        layout->addLayout(header_);
    }
    group_ = new SectionGroup(this);
    rows_ = new QGridLayout(group_);
    rows_->setContentsMargins(12, 10, 12, 10);
    rows_->setHorizontalSpacing(16);
    rows_->setVerticalSpacing(10);
    // The control column takes the spare width, so the labels stay at the left.
    rows_->setColumnStretch(1, 1);
    layout->addWidget(group_);
}

QLabel* SettingsForm::Section::addRow(const QString& label, QWidget* control, bool fill) {
    QLabel* name = HostPalette::label(label, 13, HostPalette::Tone::Primary, false, QFont::Normal);
    rows_->addWidget(name, nextRow_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Without an alignment the control fills its cell; with one it keeps its preferred size at the
    // right.
    if (fill) rows_->addWidget(control, nextRow_, 1);
    else rows_->addWidget(control, nextRow_, 1, Qt::AlignRight | Qt::AlignVCenter);
    ++nextRow_;
    return name;
}

void SettingsForm::Section::addHeaderWidget(QWidget* widget) {
    if (header_) header_->addWidget(widget, 0, Qt::AlignVCenter);
}

void SettingsForm::Section::addWide(QWidget* control) {
    // One row, two columns: with nextRow_ at 2 the control covers columns 0 and 1 of row 2, and
    // the next row is 3.
    rows_->addWidget(control, nextRow_, 0, 1, 2);
    ++nextRow_;
}

QLabel* SettingsForm::Section::setFooter(const QString& text) {
    if (!footer_) {
        footer_ = HostPalette::label(text, 11, HostPalette::Tone::Secondary, true, QFont::Normal);
        footer_->setObjectName(QStringLiteral("sectionFooter"));
        footer_->setContentsMargins(12, 0, 12, 0);
        // The cast relies on the QVBoxLayout set in the constructor. Appending puts the footer
        // below the group, and as it is made on first use, a section without one keeps no gap for
        // it.
        static_cast<QVBoxLayout*>(layout())->addWidget(footer_);
    }
    footer_->setText(text);
    return footer_;
}

}  // namespace tolvan::ui
