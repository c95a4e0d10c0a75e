/*
 * Builds the list's header and rows and keeps the header in step with the model. A click on Stage
 * All and text typed in the filter go straight to the model; its changed signal then runs
 * updateHeader, which takes one Header value and sets the widgets from it. The hairline is no
 * widget: the layout leaves a pixel free and paintEvent fills it. A palette or style change runs
 * applyColors again.
 */
#include "TolvanUI/views/changes/FileListView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "TolvanUI/models/changes/FileList.h"
#include "TolvanUI/views/changes/FileListRows.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/marks/KeyCap.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

FileListView::FileListView(SystemActions* system, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("changedFilesList"));
    // Made before the widgets, because the rows take a reference to it and the header's handlers
    // call it.
    list_ = new FileList(system, this);

    auto* header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(5);

    stageAll_ = new IconButton(QStringLiteral("square"), QString(), header);
    stageAll_->setObjectName(QStringLiteral("stageAll"));
    connect(stageAll_, &IconButton::clicked, this, [this] { list_->clickStageAll(); });
    row->addWidget(stageAll_);

    // Only a sign for the field beside it; it takes no clicks.
    filterSymbol_ = new IconButton(QStringLiteral("line.3.horizontal.decrease"), QString(), header);
    filterSymbol_->setFixedSize(18, 18);
    filterSymbol_->setFocusPolicy(Qt::NoFocus);
    filterSymbol_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(filterSymbol_);

    filter_ = new QLineEdit(header);
    filter_->setObjectName(QStringLiteral("filterFiles"));
    filter_->setPlaceholderText(QStringLiteral("Filter files"));
    filter_->setFrame(false);
    filter_->setFont(PartPaint::font(12));
    filter_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // textChanged also fires when code sets or clears the field, so the model's filter follows
    // those changes as well as typing.
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) { list_->setFilter(text); });
    row->addWidget(filter_, 1);

    viewed_ = new QLabel(header);
    viewed_->setObjectName(QStringLiteral("filesViewed"));
    viewed_->setTextFormat(Qt::PlainText);
    viewed_->setFont(PartPaint::font(11, QFont::Normal, true));
    viewed_->setToolTip(QStringLiteral("Files viewed."));
    row->addWidget(viewed_);

    keys_ = new KeyCap(QString(), header);
    row->addWidget(keys_);

    rows_ = new FileListRows(*list_, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addSpacing(1);  // the hairline, painted by this widget
    column->addWidget(rows_, 1);

    connect(list_, &FileList::changed, this, &FileListView::updateHeader);
    // The signal reports later changes only, so the first colours and texts are set by hand here.
    applyColors();
    updateHeader();
}

void FileListView::updateHeader() {
    const FileList::Header h = list_->header();
    // A hidden button gives up its place in the layout, so the filter symbol moves to the left
    // edge.
    stageAll_->setVisible(h.stageAll.has_value());
    if (h.stageAll) {
        stageAll_->setSymbol(h.stageAll->symbol);
        stageAll_->setTint(h.stageAll->role);
        stageAll_->setHelp(h.stageAll->help);
        stageAll_->setAccessibleName(h.stageAll->accessibleName);
    }
    viewed_->setText(h.viewedText);
    if (keys_->text() != h.keysText) keys_->setText(h.keysText);
    keys_->setToolTip(h.keysHelp);
}

void FileListView::applyColors() {
    const bool dark = Palette::isDark(this);
    QPalette labels = viewed_->palette();
    labels.setColor(QPalette::WindowText, Palette::color(PaletteRole::Secondary, dark));
    viewed_->setPalette(labels);
    // A plain field: no box of its own, only its text on the header.
    QPalette field = filter_->palette();
    field.setColor(QPalette::Base, Qt::transparent);
    filter_->setPalette(field);
}

void FileListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs for each show event, not just the first, so the model also hears when the view comes
    // back after being hidden.
    list_->shown();
}

void FileListView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With a header 26 pixels high this fills y = 26, the pixel that addSpacing(1) leaves between
    // header and rows.
    painter.fillRect(QRect(0, kHeaderHeight, width(), 1), Palette::color(PaletteRole::Line, this));
}

void FileListView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // applyColors sets the palettes of the children, not of this widget, so it does not bring
    // another PaletteChange here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyColors();
}

}  // namespace tolvan::ui
