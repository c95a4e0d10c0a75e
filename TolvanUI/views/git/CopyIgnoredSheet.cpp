/*
 * Builds a dialog around one set of picked paths: row toggles write it, the copy button's title
 * and enabled state are read from it, and the list handed out is derived from it. The constructor
 * seeds the set from the suggested files, then lays out list, explanation and buttons. A toggle
 * edits the set and calls refresh; the copy button and a plain Return both end in run, which calls
 * the copy action and then accepts the dialog. Cancel rejects it without calling the action.
 */
#include "TolvanUI/views/git/CopyIgnoredSheet.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "TolvanUI/models/git/questions/GitSheetTexts.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PickRow.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// A file's row: the path in monospace, shortened in the middle so that its
// end stays readable, and its size at the right.
class CopyIgnoredSheetRow : public PickRow {
public:
    // The base gets an empty title because paintEvent draws the path itself; with no text on the
    // row, the accessible name has to carry the path.
    CopyIgnoredSheetRow(const QString& path, const QString& size, QWidget* parent)
        : PickRow(QString(), size, parent), path_(path), size_(size) {
        setAccessibleName(path);
        // Qt renders a tooltip that looks like markup as rich text, so a path such as a<b>.txt is
        // escaped to appear as written.
        setToolTip(path.toHtmlEscaped());
    }
    // Mirrors the geometry of paintEvent: 20 at the left and 8 before the size. A path 200 wide
    // with a size 40 wide asks for 268, which leaves the title exactly 200, so nothing is elided.
    QSize sizeHint() const override {
        const int path = QFontMetrics(PartPaint::font(12, QFont::Normal, true)).horizontalAdvance(path_);
        const int size = QFontMetrics(PartPaint::font(11, QFont::Normal, true)).horizontalAdvance(size_);
        return {20 + path + 8 + size, 22};
    }
    const QString& path() const { return path_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        PickRow::paintEvent(event);
        QPainter painter(this);
        const bool dark = Palette::isDark(this);
        const int size = QFontMetrics(PartPaint::font(11, QFont::Normal, true)).horizontalAdvance(size_);
        // The floor of 0 keeps the box from getting a negative width when the row is narrower than
        // the size text and the gaps.
        const QRectF title(20, 0, std::max(0, width() - 20 - size - 8), height());
        painter.setFont(PartPaint::font(12, QFont::Normal, true));
        painter.setPen(PartTone::color(PartTone::Text, dark));
        painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(path_, Qt::ElideMiddle, static_cast<int>(title.width())));
    }

private:
    QString path_;
    QString size_;
};

}  // namespace

CopyIgnoredSheet::CopyIgnoredSheet(CopyIgnoredDraft draft, Copy copy, QWidget* parent)
    : PartSheet(GitSheetTexts::copyIgnoredTitle(draft.worktree.name), parent),
      draft_(std::move(draft)),
      copyAction_(std::move(copy)) {
    setFixedWidth(520);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // Inset as the sheet's title; the rows' highlight reaches 6 past it.
    column->setContentsMargins(20, 2, 20, 4);
    column->setSpacing(12);

    auto* rowsHost = new QWidget;
    auto* rows = new QVBoxLayout(rowsHost);
    rows->setContentsMargins(6, 0, 6, 0);
    rows->setSpacing(0);
    for (const GitIgnoredFile& file : draft_.offer.files) {
        auto* row =
            new CopyIgnoredSheetRow(QString::fromStdString(file.path), GitSheetTexts::fileSize(file.size), rowsHost);
        // Picking and checking come before the connect below: a toggled signal here would call
        // refresh while copy_ is still null.
        if (file.suggested) picked_.insert(file.path);
        row->setChecked(file.suggested);
        const std::string path = file.path;
        connect(row, &QAbstractButton::toggled, this, [this, path](bool on) {
            if (on) picked_.insert(path);
            else picked_.erase(path);
            refresh();
        });
        rows->addWidget(row);
        rows_.push_back(row);
    }
    rows->addStretch(1);
    list_ = new QScrollArea(body);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setWidget(rowsHost);
    // Short lists shrink to their rows and long ones scroll: at the rows' hint of 22, ten rows ask
    // for 220, while fourteen ask for 308 and are cut to 300.
    list_->setFixedHeight(std::min(kMaxListHeight, rowsHost->sizeHint().height()));
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    // Must stay after setWidget, which turns the widget's background filling on.
    rowsHost->setAutoFillBackground(false);
    // The rows' highlight reaches past the box's edges, as in every sheet list.
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(-6, 0, -6, 0);
    listRow->addWidget(list_);
    column->addLayout(listRow);

    explanation_ = new QLabel(GitSheetTexts::copyIgnoredExplanation(draft_.offer), body);
    explanation_->setTextFormat(Qt::PlainText);
    explanation_->setWordWrap(true);
    explanation_->setFont(PartPaint::font(11));
    QPalette muted = explanation_->palette();
    muted.setColor(QPalette::WindowText, PartTone::color(PartTone::Muted, Palette::isDark(this)));
    explanation_->setPalette(muted);
    column->addWidget(explanation_);
    setContent(body);

    cancel_ = addButton(QStringLiteral("Cancel"), false);
    copy_ = addButton(QString(), true);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(copy_, &QAbstractButton::clicked, this, &CopyIgnoredSheet::run);
    // Gives the copy button, added without text, its first title and state.
    refresh();
}

// Walks the offer instead of the set, which is sorted: with z.env offered before a.env and both
// picked, z.env still comes first.
std::vector<std::string> CopyIgnoredSheet::chosenPaths() const {
    std::vector<std::string> out;
    for (const GitIgnoredFile& file : draft_.offer.files)
        if (picked_.contains(file.path)) out.push_back(file.path);
    return out;
}

void CopyIgnoredSheet::refresh() {
    copy_->setText(GitSheetTexts::copyButtonTitle(picked_.size()));
    copy_->setEnabled(!picked_.empty());
    copy_->updateGeometry();
}

void CopyIgnoredSheet::run() {
    // Return reaches this method without passing the button, so the button being disabled is not
    // enough to stop an empty copy.
    if (picked_.empty()) return;
    if (copyAction_) copyAction_(draft_, chosenPaths());
    accept();
}

// With nothing picked, Return is still consumed here and the sheet stays open; other keys, Escape
// among them, go on to the base.
void CopyIgnoredSheet::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        run();
        return;
    }
    PartSheet::keyPressEvent(event);
}

}  // namespace tolvan::ui
