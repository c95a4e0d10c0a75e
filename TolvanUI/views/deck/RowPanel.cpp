/*
 * Builds the whole panel once in its constructor from a row it keeps: a header with two buttons
 * over a scrolled list of fields. Each field's value becomes a muted NULL, a link or selectable
 * text. Clicks leave through the two callbacks and the closeRequested signal. Later only the
 * section added by setBelow() and the colours change.
 */
#include "TolvanUI/views/deck/RowPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "TolvanUI/models/cards/GridCellText.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Records the tone on the label through PartTone, which is what the retone() call on a palette
// change works from.
QLabel* toned(const QString& text, double size, QFont::Weight weight, bool mono, PartTone::Role role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(PartPaint::font(size, weight, mono));
    label->setParent(parent);
    PartTone::setTone(label, role);
    return label;
}

}  // namespace

RowPanel::RowPanel(RowDetail detail, OpenReference open, CopyText copy, QWidget* parent)
    : QWidget(parent), detail_(std::move(detail)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(30);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 0, 10, 0);
    headerLayout->addWidget(toned(detail_.title, 12.5, QFont::DemiBold, true, PartTone::Text, header));
    headerLayout->addStretch(1);
    // The program's own symbols: the desktop's icon theme may have no
    // picture for these names, and then the buttons showed nothing.
    const QColor ink = PartTone::color(PartTone::Muted, Palette::isDark(this));
    auto* copyButton =
        new PartButton(IconSet::icon(QStringLiteral("doc.on.doc"), ink, 14), QStringLiteral("Copy as JSON"), header);
    auto* closeButton =
        new PartButton(IconSet::icon(QStringLiteral("xmark"), ink, 14), QStringLiteral("Close"), header);
    headerLayout->addWidget(copyButton);
    headerLayout->addWidget(closeButton);
    copy_ = copyButton;
    close_ = closeButton;
    // The callback is copied into the handler and may be empty, in which case the click does
    // nothing. The JSON is made at the click, from the panel's own copy of the row.
    connect(copyButton, &QAbstractButton::clicked, this, [this, copy] {
        if (copy) copy(detail_.jsonText());
    });
    connect(closeButton, &QAbstractButton::clicked, this, &RowPanel::closeRequested);
    layout->addWidget(header);

    layout->addSpacing(1);  // the rule under the header, painted with the panel

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    auto* fields = new QWidget;
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->setSpacing(0);
    for (std::size_t i = 0; i < detail_.columns.size(); ++i) {
        const QueryResult::Column& column = detail_.columns[i];
        // A row with fewer values than columns shows NULL for the rest: with 3 columns and 2
        // values, the field at index 2 is NULL. The conditional yields a temporary, which the
        // reference keeps alive until the end of this iteration.
        const auto& value = i < detail_.values.size() ? detail_.values[i] : std::optional<std::string>();
        auto* row = new QWidget(fields);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 5, 10, 5);
        rowLayout->setSpacing(10);
        auto* name = new QWidget(row);
        name->setFixedWidth(110);
        auto* nameLayout = new QVBoxLayout(name);
        nameLayout->setContentsMargins(0, 0, 0, 0);
        nameLayout->setSpacing(1);
        nameLayout->addWidget(
            toned(QString::fromStdString(column.name), 11.5, QFont::Normal, false, PartTone::Text, name));
        nameLayout->addWidget(
            toned(QString::fromStdString(column.type), 9.5, QFont::Normal, false, PartTone::Muted, name));
        rowLayout->addWidget(name, 0, Qt::AlignTop);
        // Null is tested before the reference case, so a null foreign key gives no link and the
        // code below may dereference `value`.
        if (!value) {
            rowLayout->addWidget(toned(QStringLiteral("NULL"), 11, QFont::Normal, true, PartTone::Muted, row), 1,
                                 Qt::AlignTop);
        } else if (column.references) {
            // A single ampersand in a button's text marks a shortcut letter, so it is doubled:
            // `A&B` becomes `A&&B` and reads as `A&B`.
            auto* link = new PartButton(QString::fromStdString(*value).replace(u'&', QStringLiteral("&&")),
                                        PartButton::Look::Quiet, row);
            // Tool tips render text that looks like markup, so angle brackets in the cell's value
            // are escaped.
            link->setToolTip(RowDetail::referenceHelp(column, *value).toHtmlEscaped());
            link->setObjectName(QStringLiteral("reference"));
            // The handler outlives this iteration, and `value` with it, so the key, cell and label
            // are captured as copies.
            const auto key = *column.references;
            const std::string cell = *value;
            const QString label = RowDetail::referenceLabel(column, *value);
            connect(link, &QAbstractButton::clicked, this, [open, key, cell, label] {
                if (open) open(key, cell, label);
            });
            rowLayout->addWidget(link, 0, Qt::AlignTop);
            rowLayout->addStretch(1);
        } else {
            // Lines are clipped before the cut marker is considered, since clipping afterwards
            // could remove it. The marker is added only when the clipped text does not already end
            // with it.
            QString shown = RowDetail::clippedLines(QString::fromStdString(*value), 8);
            // A cell the box cut reads as cut here too, as in the grid.
            if (detail_.isCut(i) && !shown.endsWith(GridCellText::cutMarker())) shown += GridCellText::cutMarker();
            auto* text = toned(shown, 12, QFont::Normal, true, PartTone::Text, row);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            text->setWordWrap(true);
            rowLayout->addWidget(text, 1, Qt::AlignTop);
        }
        fieldsLayout->addWidget(row);
    }
    // Takes the spare height so that short rows stay at the top. setBelow() relies on this stretch
    // being the last item.
    fieldsLayout->addStretch(1);
    fields_ = fieldsLayout;
    scroll->setWidget(fields);
    layout->addWidget(scroll, 1);
}

// Inserts just before the closing stretch: with 3 columns the layout holds 4 items, so the section
// goes in at index 3. A second section lands under the first. The constructor must have added the
// stretch, or the index would be wrong.
void RowPanel::setBelow(QWidget* section) { fields_->insertWidget(fields_->count() - 1, section); }

void RowPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) PartTone::retone(this);
}

void RowPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), PartTone::color(PartTone::Panel, this));
    // The y of 30 is the header's fixed height, and the line fills the one-pixel spacing left
    // under it. Change the three together.
    painter.fillRect(QRect(0, 30, width(), 1), PartTone::color(PartTone::Hairline, this));
}

}  // namespace tolvan::ui
