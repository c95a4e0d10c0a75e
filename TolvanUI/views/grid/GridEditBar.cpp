/*
 * Builds three stacked strips once and then keeps them in step with a state value computed from
 * the editor. Signals from the editor and its writer go through scheduleRefresh() to refresh(),
 * which makes a new GridEditBarState, compares it with the one last shown and updates the widgets
 * only when they differ. The Save buttons and the badge are not made by the build methods but by
 * refresh(), and are replaced when the texts or the access they carry change. Colours are set
 * apart from the rest in applyTones(), so that a palette change can redo them without a new state.
 */
#include "TolvanUI/views/grid/GridEditBar.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "TolvanUI/models/grid/GridEditTexts.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridWriter.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/AccessBadge.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kGridEditBarIcon = 13;

// A strip of the bar: a background wash in one palette colour and, for the
// warning strip, a hairline under it.
class GridEditBarStrip : public QWidget {
public:
    GridEditBarStrip(PaletteRole role, bool rule, QWidget* parent) : QWidget(parent), role_(role), rule_(rule) {}

    void setWash(double opacity) {
        // refresh() sets the wash on each update, so an unchanged value returns here without a
        // repaint.
        if (opacity == wash_) return;
        wash_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The colour is looked up at paint time, so the strip follows a palette change on its next
        // repaint. A wash of 0 leaves the background as it is.
        if (wash_ > 0) painter.fillRect(rect(), Palette::withOpacity(Palette::color(role_, this), wash_));
        // The hairline takes the last pixel row: in a strip 28 high it is drawn at y = 27.
        if (rule_) painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::color(PaletteRole::Line, this));
    }

private:
    PaletteRole role_;
    bool rule_;
    double wash_ = 0;
};

QHBoxLayout* gridEditBarRow(QWidget* strip, int spacing) {
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(spacing);
    return row;
}

QLabel* gridEditBarLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(PartPaint::font(11));
    return label;
}

void gridEditBarTint(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

// The colour is baked into the pixmap, so an icon has to be made again when the palette changes.
void gridEditBarIcon(QLabel* label, const QString& symbol, const QColor& color) {
    label->setPixmap(IconSet::icon(symbol, color, kGridEditBarIcon).pixmap(kGridEditBarIcon, kGridEditBarIcon));
}

}  // namespace

GridEditBar::GridEditBar(GridEditor& editor, DataSource data, std::function<void()> save, QWidget* parent)
    : QWidget(parent), editor_(&editor), data_(std::move(data)), saveAction_(std::move(save)) {
    // Order matters here: the strips must exist before they join the column, and saveKey_ before
    // the closing refresh(), which sets its shortcut and fills in the Save buttons and the badge.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildWarning();
    buildEdit();
    buildRefusal();
    column->addWidget(warning_);
    column->addWidget(edit_);
    column->addWidget(refusal_);

    // A card chord: the shortcut is set only while this card is active, so
    // two grids in one window never share it.
    saveKey_ = new QAction(this);
    saveKey_->setShortcutContext(Qt::WindowShortcut);
    addAction(saveKey_);
    connect(saveKey_, &QAction::triggered, this, [this] {
        // The state is tested again when the key fires, and an empty save function makes the key
        // do nothing.
        if (state_.saveKeyBound && state_.saveEnabled && saveAction_) saveAction_();
    });

    for (auto signal : {&GridEditor::editsChanged, &GridEditor::targetChanged, &GridEditor::accessChanged,
                        &GridEditor::elsewhereChanged})
        connect(&editor, signal, this, &GridEditBar::scheduleRefresh);
    for (auto signal : {&GridWriter::savingChanged, &GridWriter::errorChanged})
        connect(&editor.writer(), signal, this, &GridEditBar::scheduleRefresh);
    refresh();
}

void GridEditBar::buildWarning() {
    auto* strip = new GridEditBarStrip(PaletteRole::Amber, true, this);
    strip->setWash(0.14);
    strip->setMinimumHeight(28);
    auto* row = gridEditBarRow(strip, 10);
    row->setContentsMargins(10, 4, 10, 5);
    warningIcon_ = new QLabel(strip);
    warningText_ = gridEditBarLabel(strip);
    warningText_->setWordWrap(true);
    // The text wraps but is capped at two lines: with a line spacing of 14 the label grows to 28
    // at most.
    warningText_->setMaximumHeight(2 * warningText_->fontMetrics().lineSpacing());
    warningText_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    discard_ = new PartButton(QString::fromUtf8(GridEditTexts::kDiscard), PartButton::Look::Neutral, strip);
    discard_->setToolTip(QString::fromUtf8(GridEditTexts::kDiscardHelp));
    connect(discard_, &QAbstractButton::clicked, this, [this] {
        if (editor_) editor_->discard();
    });
    row->addWidget(warningIcon_);
    row->addWidget(warningText_, 1);
    row->addWidget(discard_);
    warning_ = strip;
}

void GridEditBar::buildEdit() {
    auto* strip = new GridEditBarStrip(PaletteRole::Amber, false, this);
    strip->setFixedHeight(28);
    auto* row = gridEditBarRow(strip, 10);
    count_ = gridEditBarLabel(strip);
    error_ = gridEditBarLabel(strip);
    error_->setWordWrap(true);
    error_->setMaximumHeight(2 * error_->fontMetrics().lineSpacing());
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    spinner_ = new QProgressBar(strip);
    // A range of 0 to 0 turns the progress bar into a busy indicator without a percentage.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(32, 6);
    preview_ = new PartButton(QString::fromUtf8(GridEditTexts::kPreview), PartButton::Look::Neutral, strip);
    preview_->setToolTip(QString::fromUtf8(GridEditTexts::kPreviewHelp));
    revert_ = new PartButton(QString::fromUtf8(GridEditTexts::kRevert), PartButton::Look::Neutral, strip);
    revert_->setToolTip(QString::fromUtf8(GridEditTexts::kRevertHelp));
    connect(preview_, &QAbstractButton::clicked, this, [this] {
        // The rows are asked for at the click, not when the bar is built, so the statements come
        // from what the host holds at that moment.
        if (editor_ && data_) editor_->writer().showStatements(data_());
    });
    connect(revert_, &QAbstractButton::clicked, this, [this] {
        if (editor_) editor_->revert();
    });
    // The badge comes first; it is made for the access in refresh().
    row->addWidget(count_);
    row->addWidget(error_, 1);
    // While the error label is hidden its stretch does not count; this spacer then takes the free
    // width and keeps the buttons at the right edge.
    row->addStretch(0);
    row->addWidget(spinner_);
    row->addWidget(preview_);
    row->addWidget(revert_);
    edit_ = strip;
}

void GridEditBar::buildRefusal() {
    auto* strip = new GridEditBarStrip(PaletteRole::Amber, false, this);
    strip->setFixedHeight(24);
    auto* row = gridEditBarRow(strip, 8);
    refusalIcon_ = new QLabel(strip);
    refusalText_ = gridEditBarLabel(strip);
    row->addWidget(refusalIcon_);
    row->addWidget(refusalText_, 1);
    refusal_ = strip;
}

void GridEditBar::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // The active flag belongs to the bar, so no editor signal reports it and the refresh is made
    // directly.
    refresh();
}

void GridEditBar::scheduleRefresh() { refreshOnce_.request(); }

// Both Save buttons name the access, so they are made again when it changes.
void GridEditBar::replaceSaveButtons() {
    // Both pointers are null on the first call, where delete does nothing. Later, deleting a
    // button also takes it out of its row, and addWidget() puts the new one back at the end.
    delete save_;
    delete warningSave_;
    save_ = new BarButton(state_.saveTitle, GridEditTexts::saveKeyText(), true, state_.saveHelp, edit_);
    warningSave_ = new BarButton(state_.saveTitle, std::nullopt, true, std::nullopt, warning_);
    // The cast holds because gridEditBarRow() gives each strip a QHBoxLayout.
    static_cast<QHBoxLayout*>(edit_->layout())->addWidget(save_);
    static_cast<QHBoxLayout*>(warning_->layout())->addWidget(warningSave_);
    for (BarButton* button : {save_, warningSave_}) {
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (saveAction_) saveAction_();
        });
    }
}

void GridEditBar::refresh() {
    if (!editor_) return;
    state_ = GridEditBarState::make(GridEditBarState::facts(*editor_, active_));
    // shown_ is empty until the first pass, so that pass does all the work. Afterwards an equal
    // state ends here, and the widgets are not touched.
    if (shown_ == state_) return;
    const bool accessChanged = !shown_ || shown_->access != state_.access;
    // Must come after state_ is assigned, since the new buttons read their texts from it, and
    // before the lines below that enable and show them.
    if (!shown_ || shown_->saveTitle != state_.saveTitle || shown_->saveHelp != state_.saveHelp) replaceSaveButtons();
    if (accessChanged) {
        delete badge_;
        badge_ = new AccessBadge(state_.access, false, std::nullopt, false, DBKind::postgres(), edit_);
        // Index 0 keeps a replaced badge at the left, before the count.
        static_cast<QHBoxLayout*>(edit_->layout())->insertWidget(0, badge_);
    }

    // The warning depends only on its own text, so it can stand above either of the other strips.
    // Edit and Refusal are values of one field, so those two are not shown together.
    warning_->setVisible(state_.warning.has_value());
    warningText_->setText(state_.warning.value_or(QString()));
    warningSave_->setEnabled(state_.saveEnabled);

    edit_->setVisible(state_.strip == GridEditBarState::Strip::Edit);
    static_cast<GridEditBarStrip*>(edit_)->setWash(state_.staged ? 0.07 : 0);
    count_->setText(state_.countText);
    QFont countFont = PartPaint::font(11, state_.staged ? QFont::DemiBold : QFont::Normal);
    count_->setFont(countFont);
    error_->setVisible(state_.error.has_value());
    error_->setText(state_.error.value_or(QString()));
    spinner_->setVisible(state_.saving);
    for (QWidget* button :
         {static_cast<QWidget*>(preview_), static_cast<QWidget*>(revert_), static_cast<QWidget*>(save_)})
        button->setVisible(state_.staged);
    preview_->setEnabled(state_.previewEnabled);
    revert_->setEnabled(state_.revertEnabled);
    save_->setEnabled(state_.saveEnabled);
    // An empty sequence takes the shortcut away, which leaves Ctrl+S free for another card in the
    // window.
    saveKey_->setShortcut(state_.saveKeyBound ? QKeySequence(Qt::CTRL | Qt::Key_S) : QKeySequence());

    refusal_->setVisible(state_.strip == GridEditBarState::Strip::Refusal);
    refusalText_->setText(state_.refusal);
    shown_ = state_;
    applyTones();
}

// Reads state_.staged for the count's colour, so refresh() calls it after the state is set. The
// tints change the labels' palettes, not the bar's own, and so do not lead back here through
// changeEvent().
void GridEditBar::applyTones() {
    const QColor amber = Palette::color(PaletteRole::Amber, this);
    const QColor secondary = Palette::color(PaletteRole::Secondary, this);
    gridEditBarIcon(warningIcon_, QStringLiteral("exclamationmark.triangle.fill"), amber);
    gridEditBarTint(warningText_, Palette::color(PaletteRole::Ink, this));
    gridEditBarTint(count_, state_.staged ? amber : secondary);
    gridEditBarTint(error_, Palette::color(PaletteRole::Red, this));
    gridEditBarIcon(refusalIcon_, QStringLiteral("pencil.slash"), secondary);
    gridEditBarTint(refusalText_, secondary);
}

void GridEditBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // warningIcon_ is null until buildWarning() has run; a palette change before that has nothing
    // to colour.
    if (event->type() == QEvent::PaletteChange && warningIcon_) applyTones();
}

}  // namespace tolvan::ui
