#include "TolvanUI/views/grid/GridSaveSheet.h"

#include <cmath>

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include "TolvanUI/models/grid/GridEditTexts.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The statements' box: a rounded panel only as tall as its text, up to the
// cap. A plain text view lays out only the lines in sight, so thousands of
// statements open as fast as one.
class GridSaveSheetCode : public QWidget {
public:
    GridSaveSheetCode(QPlainTextEdit* text, QWidget* parent) : QWidget(parent), text_(text) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        text_->setFrameShape(QFrame::NoFrame);
        text_->setReadOnly(true);
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        text_->viewport()->setAutoFillBackground(false);
        text_->document()->setDocumentMargin(kMargin);
        layout->addWidget(text_);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(sizeHint().height());
    }

    QSize sizeHint() const override {
        const int room = width() > 0 ? width() : GridSaveSheet::kWidth - 40;
        const int spacing = text_->fontMetrics().lineSpacing();
        // More lines than the cap holds need no measuring; fewer are laid out
        // as the text view wraps them, which is cheap for so little text.
        if (text_->document()->blockCount() * spacing + kPadding >= GridSaveSheet::kCodeMaxHeight)
            return {room, GridSaveSheet::kCodeMaxHeight};
        return {room, std::min(wrappedHeight(room - 2 * kMargin - 2) + kPadding, GridSaveSheet::kCodeMaxHeight)};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const int height = sizeHint().height();
        // Below the cap the box holds all of its text, so a scroll bar would
        // only narrow the text and wrap it again.
        text_->setVerticalScrollBarPolicy(height < GridSaveSheet::kCodeMaxHeight ? Qt::ScrollBarAlwaysOff
                                                                                 : Qt::ScrollBarAsNeeded);
        setFixedHeight(height);
        // The height set here reaches the box's layout only on a later pass,
        // which may not come: the text view would keep the old, taller size
        // (clipped by the box, its last lines out of reach). It takes the
        // box's rectangle now.
        text_->setGeometry(rect());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        PartPaint::fillRounded(painter, QRectF(rect()), 4, Palette::color(PaletteRole::Panel, this));
        // The sheet is a panel too: the edge keeps the box apart from it.
        PartPaint::strokeRoundedInside(painter, QRectF(rect()), 4, Palette::color(PaletteRole::Line, this));
    }

private:
    static constexpr int kMargin = 8;  // the document's margin on every side
    static constexpr int kPadding = 2 * kMargin + 4;

    // The height of the text's lines at `width`, wrapped as the text view
    // wraps them (at word boundaries, else anywhere).
    int wrappedHeight(int width) const {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        qreal height = 0;
        for (const QString& block : text_->toPlainText().split(u'\n')) {
            QTextLayout layout(block, text_->font());
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(std::max(width, 40));
                height += line.height();
            }
            layout.endLayout();
        }
        return static_cast<int>(std::ceil(height));
    }

    QPlainTextEdit* text_;
};

QLabel* gridSaveSheetText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(PartPaint::font(11));
    label->setWordWrap(true);
    return label;
}

void gridSaveSheetTint(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

}  // namespace

GridSaveSheet::GridSaveSheet(const GridWriter::Sheet& sheet, DBAccess access, bool saving, SystemActions& system,
                             std::function<void()> apply, std::function<void()> cancel, QWidget* parent)
    : PartSheet(GridEditTexts::sheetTitle(sheet.statements.size(), sheet.result.has_value()), parent),
      sheetId_(sheet.id),
      text_(GridEditTexts::statementsText(sheet.statements)),
      applyAction_(std::move(apply)),
      cancelAction_(std::move(cancel)) {
    setFixedWidth(kWidth);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(8);
    summary_ = gridSaveSheetText(GridEditTexts::sheetSummary(access, sheet.statements.size(), sheet.result), body);
    statements_ = new QPlainTextEdit(body);
    statements_->setFont(PartPaint::font(11, QFont::Normal, true));
    statements_->setPlainText(text_);
    code_ = new GridSaveSheetCode(statements_, body);
    note_ = gridSaveSheetText(QString::fromUtf8(GridEditTexts::kSheetNote), body);
    column->addWidget(summary_);
    column->addWidget(code_);
    column->addWidget(note_);
    setContent(body);

    copy_ = new PartButton(QString::fromUtf8(GridEditTexts::kCopySQL), PartButton::Look::Neutral, this);
    copy_->setToolTip(QString::fromUtf8(GridEditTexts::kCopySQLHelp));
    addStatusWidget(copy_);
    connect(copy_, &QAbstractButton::clicked, this, [this, &system] { system.copyText(text_); });

    const bool previewed = sheet.result.has_value();
    dismiss_ = addButton(GridEditTexts::sheetDismissTitle(previewed), false);
    connect(dismiss_, &QAbstractButton::clicked, this, &QDialog::reject);
    if (GridEditTexts::offersApply(sheet.result)) {
        apply_ = addButton(QString::fromUtf8(GridEditTexts::kApply), true);
        connect(apply_, &QAbstractButton::clicked, this, [this] {
            if (apply_->isEnabled() && applyAction_) applyAction_();
        });
    }
    setSaving(saving);
    applyTones();
}

void GridSaveSheet::setSaving(bool saving) {
    if (apply_) apply_->setEnabled(!saving);
}

void GridSaveSheet::dismiss() {
    dismissed_ = true;
    close();
}

// Escape, Close and Cancel all come here; the editor hears of it once, and
// not at all when the editor closed the sheet itself.
void GridSaveSheet::done(int result) {
    const bool tell = !dismissed_ && isVisible();
    dismissed_ = true;
    PartSheet::done(result);
    if (tell && cancelAction_) cancelAction_();
}

// Wrapped texts make a layout guess its height for a narrower width; the
// sheet's width is fixed, so its height is the one for that width.
void GridSaveSheet::showEvent(QShowEvent* event) {
    PartSheet::showEvent(event);
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(kWidth) : sizeHint().height();
    resize(kWidth, height);
}

// Return is Apply's key; without Apply (statements only) it does nothing.
void GridSaveSheet::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (apply_ && apply_->isEnabled()) apply_->click();
        return;
    }
    PartSheet::keyPressEvent(event);
}

void GridSaveSheet::applyTones() {
    const QColor secondary = Palette::color(PaletteRole::Secondary, this);
    gridSaveSheetTint(summary_, secondary);
    gridSaveSheetTint(note_, secondary);
    {
        QPalette palette = statements_->palette();
        palette.setColor(QPalette::Text, Palette::color(PaletteRole::Ink, this));
        palette.setColor(QPalette::Base, Qt::transparent);
        statements_->setPalette(palette);
    }
}

void GridSaveSheet::changeEvent(QEvent* event) {
    PartSheet::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && summary_) applyTones();
}

}  // namespace tolvan::ui
