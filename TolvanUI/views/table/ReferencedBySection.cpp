/*
 * Draws the references to one row as a column of hand-painted buttons and keeps them in step with
 * a ReferencedByModel. showRow works out the references and hands them to the model; the model's
 * change signal then either replaces the buttons, when the list differs from the one they were
 * built from, or just repaints them. The buttons store no counts: they ask the model for the count
 * and the dimmed state while painting, so a repaint is enough to show a new count. A click passes
 * the reference on with an origin label made from the row's title.
 */
#include "TolvanUI/views/table/ReferencedBySection.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/cards/RowDetail.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kReferencedByRowHeight = 22;

// One reference: symbol, label cut in the middle, count at the right end.
class ReferencedBySectionRow : public QAbstractButton {
public:
    // The model is held by reference and read while painting, so it has to live as long as the
    // button can be painted.
    ReferencedBySectionRow(const ReferencedByModel& model, QString id, QString label, QWidget* parent)
        : QAbstractButton(parent), model_(model), id_(std::move(id)), label_(std::move(label)) {
        setFixedHeight(kReferencedByRowHeight);
        // Long labels are cut in the middle; they never widen the panel.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        // The label is painted by hand and never set as the button's text, so screen readers need
        // it given to them here.
        setAccessibleName(label_);
    }
    QSize sizeHint() const override { return {200, kReferencedByRowHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = Palette::isDark(this);
        if (underMouse()) painter.fillRect(rect(), Palette::color(PaletteRole::SubtleFill, dark));
        const QColor secondary = Palette::color(PaletteRole::Secondary, dark);
        const QColor tone = model_.dimmed(id_) ? secondary : Palette::color(PaletteRole::Steel, dark);
        IconSet::paint(painter, QRectF(10, (height() - 9) / 2.0, 9, 9), QStringLiteral("arrow.turn.up.left"),
                       secondary);
        const QFont countFont = PartPaint::font(11, QFont::Normal, true);
        const QString count = model_.countText(id_);
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
        const int labelLeft = 10 + 9 + 6;
        // The count is measured first and the label gets what is left. At a width of 200 with a
        // count 20 wide, the label runs from 25 to 164.
        const int labelRight = width() - 10 - countWidth - 6;
        const QFont labelFont = PartPaint::font(11.5, QFont::Normal, true);
        painter.setFont(labelFont);
        painter.setPen(tone);
        // In a very narrow panel labelRight falls left of labelLeft; the clamp keeps the rectangle
        // and the eliding width from going negative.
        painter.drawText(
            QRect(labelLeft, 0, std::max(0, labelRight - labelLeft), height()), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(labelFont).elidedText(label_, Qt::ElideMiddle, std::max(0, labelRight - labelLeft)));
        // The pen still has the label's tone, so label and count dim together.
        painter.setFont(countFont);
        painter.drawText(QRect(width() - 10 - countWidth, 0, countWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                         count);
    }
    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        // The hover fill depends on underMouse(), so entering and leaving both have to ask for a
        // repaint.
        update();
    }
    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    const ReferencedByModel& model_;
    QString id_;
    QString label_;
};

}  // namespace

ReferencedBySection::ReferencedBySection(ClientCalls calls, Open open, QWidget* parent)
    : QWidget(parent), model_(new ReferencedByModel(std::move(calls), this)), open_(std::move(open)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8 + 1, 0, 0);  // the rule is painted in the top margin
    layout->setSpacing(0);
    auto* heading = new QLabel(QString::fromLatin1(ReferencedByModel::kHeading), this);
    heading->setFont(PartPaint::font(11, QFont::DemiBold));
    heading->setContentsMargins(10, 6, 10, 6);
    PartTone::setTone(heading, PartTone::Muted);
    layout->addWidget(heading);
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(0);
    layout->addLayout(rowsLayout_);
    // shown_ is the list the present buttons were built from. While the model's list equals it,
    // the buttons stay and are repainted.
    connect(model_, &ReferencedByModel::changed, this, [this] {
        if (model_->shown() != shown_) rebuild();
        else refreshRows();
    });
    setVisible(false);
}

void ReferencedBySection::showRow(const std::string& connectionId, const DBTable& cardTable, const DBSchema* schema,
                                  const RowDetail& detail) {
    // The click handlers read this when clicked, not when built, so buttons kept from one row to
    // the next use the newer title.
    rowTitle_ = detail.title;
    model_->show(connectionId,
                 schema ? ReferencedByModel::references(cardTable, schema->tables, detail.columns, detail.values)
                        : std::vector<ReferencedByModel::Reference>{},
                 detail.title, detail.index);
    // Set here as well as in rebuild(), which does not run when the list stays the same.
    setVisible(!model_->shown().empty());
}

void ReferencedBySection::rebuild() {
    // deleteLater keeps the old buttons alive until control is back in the event loop, so a
    // rebuild reached from a button's click does not destroy that button inside its own signal.
    for (QAbstractButton* row : rows_) row->deleteLater();
    rows_.clear();
    shown_ = model_->shown();
    for (const auto& reference : shown_) {
        auto* row = new ReferencedBySectionRow(*model_, reference.id, reference.label, this);
        // Qt shows a tool tip as rich text when it looks like markup; escaping keeps angle
        // brackets in a name from being read as tags.
        row->setToolTip(ReferencedByModel::helpText(reference).toHtmlEscaped());
        // The reference is captured by value, since the next rebuild replaces the contents of
        // shown_.
        connect(row, &QAbstractButton::clicked, this, [this, reference] {
            if (open_) open_(reference, ReferencedByModel::originLabel(rowTitle_));
        });
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
    setVisible(!shown_.empty());
}

void ReferencedBySection::refreshRows() {
    for (QAbstractButton* row : rows_) row->update();
}

void ReferencedBySection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = Palette::isDark(this);
    // The line covers y = 8 only, the last pixel of the 9 pixel top margin set in the constructor;
    // the two numbers have to change together.
    painter.fillRect(QRect(0, 8, width(), 1), Palette::color(PaletteRole::Line, dark));
}

void ReferencedBySection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) PartTone::retone(this);
}

}  // namespace tolvan::ui
