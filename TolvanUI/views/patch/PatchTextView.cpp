/*
 * Treats the document as a stack of equally tall rows: row() turns a y into a row index, rect()
 * turns an index back into a box, and a text layout cached per row maps x to a character.
 * Painting, hit tests and the caret share that geometry, so a change to the line height or the
 * insets moves them together. A left press goes to handleClick() first and only places the caret
 * when that declines it. Caret, anchor and link are offsets into the current document's text, so
 * setDocument() resets them together with the cached layouts.
 */
#include "TolvanUI/views/patch/PatchTextView.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/runtime/keys/EditorCommands.h"
#include "TolvanUI/models/theme/PaletteColors.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/keys/KeyPress.h"
#include "TolvanUI/views/patch/PatchTextViewRow.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// Counts rows, since each layout is inserted at the cache's default cost of 1. Past this number
// the least recently used layouts are deleted.
constexpr int kPatchLayoutCache = 600;  // a few screens of rows

// An empty result means the row shows the plain surface colour. The switch has no default, so a
// compiler can warn when a new kind is left out.
std::optional<PaletteRole> patchRowFill(PatchDocument::Row::Kind kind) {
    using K = PatchDocument::Row::Kind;
    switch (kind) {
        case K::Header: return PaletteRole::SelectedFill;
        case K::Added: return PaletteRole::AddedFill;
        case K::Removed: return PaletteRole::RemovedFill;
        case K::Filler: return PaletteRole::FaintLine;
        case K::Expander: return PaletteRole::Panel;
        case K::Context:
        case K::Note: return std::nullopt;
    }
    return std::nullopt;
}

// Decides where a double click stops: "foo_bar2" is one word, "foo-bar" is two.
bool patchIsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// `over` laid on the opaque `under`, as one opaque colour: a row filled with
// it looks as the translucent fill over the surface, at the cost of a plain
// copy instead of a blend.
QColor patchTextOpaque(const QColor& over, const QColor& under) {
    // Each channel is mixed by the alpha of `over`: red 1.0 at alpha 0.25 over red 0.2 gives 0.25
    // + 0.15 = 0.4. The alpha of `under` is not read, so it has to be opaque.
    const double a = over.alphaF();
    return QColor::fromRgbF(static_cast<float>(over.redF() * a + under.redF() * (1 - a)),
                            static_cast<float>(over.greenF() * a + under.greenF() * (1 - a)),
                            static_cast<float>(over.blueF() * a + under.blueF() * (1 - a)));
}

}  // namespace

PatchTextView::PatchTextView(QWidget* parent) : QWidget(parent), layouts_(kPatchLayoutCache) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so paintEvent() must fill every exposed
    // pixel itself, insets included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a button is down, and the pointing hand over
    // labels would not appear on hover.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    // Gives the metrics real values before the first setDocument(), from the default font choices.
    measure();
}

// Defined here because the cache deletes its rows, which needs the full PatchTextViewRow type; the
// header only declares it.
PatchTextView::~PatchTextView() = default;

// Font and line height both come from the normalised choices, so they agree with each other.
// Cached layouts hold the old font, so a caller that changes the font must clear them as well.
void PatchTextView::measure() {
    const EditorFontChoices spec = document_ ? document_->font() : EditorFontChoices{};
    const EditorFontChoices normal = EditorFontChoices::normalised(spec.family, spec.size);
    font_ = EditorFont::font(normal, EditorFontStyle::Regular);
    const QFontMetricsF metrics(font_);
    ascent_ = metrics.ascent();
    descent_ = metrics.descent();
    advance_ = metrics.horizontalAdvance(QLatin1Char('m'));
    lineHeight_ = PatchDocument::lineHeightFor(normal.size, ascent_, descent_, metrics.leading());
    // The no-newline mark uses the application's font at its own size and does not follow the
    // document's font.
    noteFont_ = QApplication::font();
    noteFont_.setPointSizeF(EditorFont::pointSize(9.5));
}

void PatchTextView::setDocument(std::shared_ptr<const PatchDocument> document) {
    // Compared before `document_` is replaced, because measure() reads the new document's font
    // from it. If either side is null the font is measured again regardless.
    const bool fontChanged = !document_ || !document || document_->font() != document->font();
    document_ = std::move(document);
    // Layouts are keyed by row number alone, so a kept one would show the old document's text for
    // the same row.
    layouts_.clear();
    if (fontChanged) measure();
    caret_ = anchor_ = 0;
    link_.reset();
    selecting_ = false;
    update();
}

// Empty only when there are no rows. Otherwise the result is clamped to a valid index: with 20 px
// lines, y = 47 gives floor(43 / 20) = row 2, y = 1 gives row 0, and a y below the text gives the
// last row.
std::optional<int> PatchTextView::row(double y) const {
    if (!document_ || document_->rowCount() == 0) return std::nullopt;
    const double at = std::max(0.0, y - kInsetY);
    return std::clamp(static_cast<int>(std::floor(at / lineHeight_)), 0, document_->rowCount() - 1);
}

// The inverse of row(): with 20 px lines, row 2 starts at 4 + 40 = 44. The box spans the widget's
// width, not the text's, so row fills reach the right edge.
QRectF PatchTextView::rect(int row) const {
    if (!document_ || row < 0 || row >= document_->rowCount()) return {};
    return QRectF(0, kInsetY + row * lineHeight_, width(), lineHeight_);
}

// Both ends are inclusive. An area ending exactly on a row border also takes in the next row, and
// one lying wholly in an inset still gives the nearest row, so callers must not assume that the
// rows overlap the area.
std::optional<std::pair<int, int>> PatchTextView::rows(const QRectF& area) const {
    const auto first = row(area.top());
    const auto last = row(area.bottom());
    if (!first || !last) return std::nullopt;
    return std::pair{*first, std::min(document_->rowCount() - 1, std::max(*first, *last))};
}

// Measures the cursor positions before and after the character. For a row starting at 100 with 5
// characters, offset 103 spans cursors 3 to 4, while offset 105 clamps both to 5 and gives zero
// width.
QRectF PatchTextView::characterRect(qsizetype offset) const {
    if (!document_) return {};
    const auto r = document_->row(offset);
    if (!r) return {};
    const QTextLayout* l = layout(*r);
    const QRectF box = rect(*r);
    if (!l || l->lineCount() == 0) return QRectF(kPadding, box.top(), 0, box.height());
    const int at = static_cast<int>(offset - document_->starts()[static_cast<std::size_t>(*r)]);
    const int length = static_cast<int>(document_->rowText(*r).size());
    const double left = l->lineAt(0).cursorToX(std::clamp(at, 0, length));
    const double right = l->lineAt(0).cursorToX(std::clamp(at + 1, 0, length));
    return QRectF(kPadding + left, box.top(), right - left, box.height());
}

// Centres ascent plus descent in the line: a 20 px line with ascent 12 and descent 4 leaves 2 px
// above, so the baseline lies at 14.
double PatchTextView::baseline() const { return (lineHeight_ - (ascent_ + descent_)) * 0.5 + ascent_; }

// The cache owns the returned row. A later insert may evict it and a clear deletes it, so use the
// pointer at once and do not store it.
const PatchTextViewRow* PatchTextView::laidRow(int row) const {
    if (!document_ || row < 0 || row >= document_->rowCount()) return nullptr;
    const bool dark = Palette::isDark(this);
    // Rows are built for a light or a dark look, so a switch makes all of them stale. Checking
    // here catches it even when a row is asked for before any change event arrives.
    if (dark != layoutsDark_) {
        layouts_.clear();
        layoutsDark_ = dark;
    }
    if (const PatchTextViewRow* cached = layouts_.object(row)) return cached;
    auto* laid = new PatchTextViewRow(*document_, row, font_, 4 * advance_, dark);
    // Ownership passes to the cache. A cost of 1 always fits its limit, so the insert cannot
    // delete the new row and `laid` stays valid to return.
    layouts_.insert(row, laid);
    return laid;
}

const QTextLayout* PatchTextView::layout(int row) const {
    const PatchTextViewRow* laid = laidRow(row);
    return laid ? &laid->layout() : nullptr;
}

// Finds the nearest gap between characters, as a caret needs: a click on the right half of a
// character lands after it. Points beyond either end of the text go to that end.
qsizetype PatchTextView::offsetAt(const QPointF& point) const {
    const auto r = row(point.y());
    if (!r) return 0;
    const int start = document_->starts()[static_cast<std::size_t>(*r)];
    const QTextLayout* l = layout(*r);
    if (!l || l->lineCount() == 0) return start;
    return start + l->lineAt(0).xToCursor(point.x() - kPadding);
}

std::optional<PatchAction> PatchTextView::action(int row, const QPointF& point) const {
    if (!document_ || document_->text().isEmpty()) return std::nullopt;
    // Also turns away an out-of-range `row`, because row() yields only valid indices; the lookups
    // below rely on that.
    if (this->row(point.y()) != row) return std::nullopt;
    const QTextLayout* l = layout(row);
    const int length = static_cast<int>(document_->rowText(row).size());
    if (!l || l->lineCount() == 0 || length == 0) return std::nullopt;
    const QTextLine line = l->lineAt(0);
    const double x = point.x() - kPadding;
    // The nearest character: the one under x, the last one beyond the text.
    int at = x >= line.naturalTextWidth() ? length - 1 : line.xToCursor(std::max(0.0, x), QTextLine::CursorOnCharacter);
    at = std::clamp(at, 0, length - 1);
    const double left = line.cursorToX(at);
    const double right = line.cursorToX(at + 1);
    // With the last character spanning 40 to 48, x = 50 still hits its label and x = 51 does not.
    // The min and max are there because in right-to-left text the cursor after a character lies to
    // its left.
    if (x < std::min(left, right) - 2 || x > std::max(left, right) + 2) return std::nullopt;
    const auto index = document_->actionIndexAt(document_->starts()[static_cast<std::size_t>(row)] + at);
    if (!index) return std::nullopt;
    return document_->actions()[static_cast<std::size_t>(*index)];
}

// False means the click is unused and the caller may place the caret.
bool PatchTextView::handleClick(bool alt, std::optional<QPoint> menuAt, const QPointF& point) {
    if (!document_ || document_->rowCount() == 0) return false;
    const auto r = row(point.y());
    if (!r) return false;
    // These refer into the current document, which a handler could replace through setDocument().
    // So every branch returns right after its handler or menu has run, without reading them again.
    const auto& rowInfo = document_->rows()[static_cast<std::size_t>(*r)];
    const PatchRowID& id = document_->ids()[static_cast<std::size_t>(*r)];
    if (rowInfo.kind == PatchDocument::Row::Kind::Expander) {
        // Used up even beside the labels, so the caret never lands on it.
        if (const auto a = action(*r, point); a && onAction_) onAction_(*a, *r, false);
        return true;
    }
    if (rowInfo.kind != PatchDocument::Row::Kind::Header || id.kind != PatchRowID::Kind::Header) return false;
    const auto a = action(*r, point);
    // Counts as used even without `menuAt`, so a click on the menu label never falls through to
    // toggling the hunk.
    if (a && a->kind == PatchAction::Kind::Menu) {
        if (menuAt) {
            QMenu menu(this);
            addHunkMenuItems(menu, a->hunk, *r, false);
            if (!menu.isEmpty()) menu.exec(*menuAt);
        }
        return true;
    }
    // Alt is dropped here; it matters only for the toggle below.
    if (a && a->kind == PatchAction::Kind::Hunk) {
        if (onAction_) onAction_(*a, *r, false);
        return true;
    }
    // Reached beside the labels, and on a label of any other kind.
    if (onAction_) onAction_(PatchAction::toggle(static_cast<int>(id.first)), *r, alt);
    return true;
}

void PatchTextView::addHunkMenuItems(QMenu& menu, int hunk, int row, bool all) {
    if (!document_) return;
    for (const PatchDocument::MenuItem& item : document_->hunkMenuItems(hunk, all)) {
        QAction* entry = menu.addAction(item.title);
        entry->setData(QVariant::fromValue(static_cast<int>(item.action.command)));
        // Action and row are copied into the handler because the document may be replaced while
        // the menu is open, which would leave references to its items dangling.
        const QPointer<PatchTextView> self(this);
        const PatchAction action = item.action;
        connect(entry, &QAction::triggered, this, [self, action, row] {
            if (self && self->onAction_) self->onAction_(action, row, false);
        });
    }
}

// The caller owns the menu and must keep it alive while it is shown. Without a row it holds only
// Copy and Select All.
std::unique_ptr<QMenu> PatchTextView::contextMenu(std::optional<int> row) {
    auto menu = std::make_unique<QMenu>(this);
    if (document_ && row && !document_->hunkActions().empty()) {
        if (const auto hunk = document_->hunk(*row)) {
            addHunkMenuItems(*menu, *hunk, *row, true);
            if (!menu->isEmpty()) menu->addSeparator();
        }
    }
    // Alt+click on a header toggles every hunk; the menu offers the same.
    if (document_ && row &&
        document_->rows()[static_cast<std::size_t>(*row)].kind == PatchDocument::Row::Kind::Header) {
        const PatchRowID id = document_->ids()[static_cast<std::size_t>(*row)];
        // The wording follows this header's state alone, whatever the other hunks show.
        const bool collapsed = document_->isCollapsedHeader(*row);
        QAction* all = menu->addAction(collapsed ? tr("Expand All Hunks") : tr("Collapse All Hunks"));
        const QPointer<PatchTextView> self(this);
        const int at = *row;
        // Sends the same toggle with the flag set to true that an Alt+click sends through
        // handleClick().
        connect(all, &QAction::triggered, this, [self, id, at] {
            if (self && self->onAction_) self->onAction_(PatchAction::toggle(static_cast<int>(id.first)), at, true);
        });
        menu->addSeparator();
    }
    QAction* copy = menu->addAction(tr("Copy"));
    copy->setEnabled(caret_ != anchor_);
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    QAction* all = menu->addAction(tr("Select All"));
    connect(all, &QAction::triggered, this, [this] {
        if (document_) select(0, document_->text().size());
    });
    return menu;
}

void PatchTextView::setCaret(qsizetype offset) { select(offset, offset); }

// Every caret or selection change passes through here, so both offsets stay within the text. Their
// order is kept, as a backward drag puts the caret before the anchor: on 10 characters, select(12,
// 3) stores anchor 10 and caret 3, and selectedText() takes 7 characters from 3.
void PatchTextView::select(qsizetype anchor, qsizetype caret) {
    const qsizetype end = document_ ? document_->text().size() : 0;
    anchor_ = std::clamp<qsizetype>(anchor, 0, end);
    caret_ = std::clamp<qsizetype>(caret, 0, end);
    update();
}

QString PatchTextView::selectedText() const {
    if (!document_ || caret_ == anchor_) return {};
    return document_->text().mid(std::min(caret_, anchor_), std::abs(caret_ - anchor_));
}

// With nothing selected the clipboard keeps what it had.
void PatchTextView::copySelection() const {
    if (const QString text = selectedText(); !text.isEmpty()) QApplication::clipboard()->setText(text);
}

void PatchTextView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const bool dark = Palette::isDark(this);
    const QRect dirty = event->rect();
    const QColor surface = Palette::color(PaletteRole::Surface, dark);
    const auto range = document_ ? rows(QRectF(dirty)) : std::nullopt;
    if (!range) {
        painter.fillRect(dirty, surface);
        return;
    }
    // Every row fills its own box, so only the insets above the first row and
    // below the last one are filled apart.
    const QRectF area(dirty);
    const QRectF covered(area.left(), rect(range->first).top(), area.width(),
                         rect(range->second).bottom() - rect(range->first).top());
    if (area.top() < covered.top())
        painter.fillRect(QRectF(area.left(), area.top(), area.width(), covered.top() - area.top()), surface);
    if (area.bottom() > covered.bottom())
        painter.fillRect(QRectF(area.left(), covered.bottom(), area.width(), area.bottom() - covered.bottom()),
                         surface);
    const qsizetype selFrom = std::min(caret_, anchor_);
    const qsizetype selTo = std::max(caret_, anchor_);
    // QWidget's own focus handlers request a repaint, which is what switches this colour and shows
    // or hides the caret.
    const QColor selection = palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    painter.setPen(Palette::color(PaletteRole::Ink, dark));
    for (int r = range->first; r <= range->second; ++r) {
        const QRectF box = rect(r);
        const auto& row = document_->rows()[static_cast<std::size_t>(r)];
        const auto fill = patchRowFill(row.kind);
        painter.fillRect(box.intersected(area), fill ? patchTextOpaque(Palette::color(*fill, dark), surface) : surface);
        const PatchTextViewRow* laid = laidRow(r);
        if (!laid) continue;
        const QTextLayout* l = &laid->layout();
        const int start = document_->starts()[static_cast<std::size_t>(r)];
        const int length = static_cast<int>(document_->rowText(r).size());
        // The layout is placed by its top, so the ascent is taken off the baseline again: 14 - 12
        // puts it 2 px below the row's top.
        const QPointF origin(kPadding, box.top() + baseline() - ascent_);
        // Clamping cuts the document-wide selection down to this row. For a selection of 95 to
        // 108, a row at 100 with 5 characters gets 0 to 5, and a row at 110 gets 0 to 0, which is
        // empty.
        laid->draw(painter, origin, static_cast<int>(std::clamp<qsizetype>(selFrom - start, 0, length)),
                   static_cast<int>(std::clamp<qsizetype>(selTo - start, 0, length)), selection);
        if (row.noNewline && l->lineCount() > 0) {
            // The font and pen set for the mark must not leak into the rows painted after it.
            painter.save();
            painter.setFont(noteFont_);
            painter.setPen(Palette::color(PaletteRole::Muted, dark));
            const double x = kPadding + l->lineAt(0).naturalTextWidth() + 8;
            painter.drawText(QPointF(x, box.top() + 2 + QFontMetricsF(noteFont_).ascent()),
                             QStringLiteral("\u2298 No newline"));
            painter.restore();
        }
        // The end is inclusive so the caret can stand after the last character. It is drawn only
        // with focus and without a selection.
        if (hasFocus() && caret_ == anchor_ && caret_ >= start && caret_ <= start + length && l->lineCount() > 0) {
            const double x = kPadding + l->lineAt(0).cursorToX(static_cast<int>(caret_ - start));
            painter.fillRect(QRectF(x, box.top() + 1, 1, lineHeight_ - 2), Palette::color(PaletteRole::Ink, dark));
        }
    }
    // Drawn after all rows, since their fills would cover it. The line takes its height from the
    // first character, so a link must lie within one row. A zero length is left out because its
    // last character would come before its first.
    if (link_ && link_->second > 0) {
        // The definition link: a line in the link colour under its characters.
        const QRectF first = characterRect(link_->first);
        const QRectF last = characterRect(link_->first + link_->second - 1);
        const QColor colour = dark ? QColor::fromRgbF(0.243, 0.902, 0.690) : QColor::fromRgbF(0.059, 0.612, 0.455);
        const double y = first.top() + baseline() + 2;
        painter.fillRect(QRectF(first.left(), y, last.right() - first.left(), 1), colour);
    }
}

// Stricter than offsetAt() and action(): it picks the character under x instead of the nearest
// gap, and allows no slack beside the text.
std::optional<qsizetype> PatchTextView::characterAt(const QPointF& point) const {
    if (!document_) return std::nullopt;
    const auto r = row(point.y());
    if (!r) return std::nullopt;
    const QTextLayout* l = layout(*r);
    const int length = static_cast<int>(document_->rowText(*r).size());
    if (!l || l->lineCount() == 0 || length == 0) return std::nullopt;
    const QTextLine line = l->lineAt(0);
    const double x = point.x() - kPadding;
    if (x < 0 || x >= line.naturalTextWidth()) return std::nullopt;
    const int at = std::clamp(line.xToCursor(x, QTextLine::CursorOnCharacter), 0, length - 1);
    return document_->starts()[static_cast<std::size_t>(*r)] + at;
}

void PatchTextView::setLink(std::optional<std::pair<qsizetype, qsizetype>> link) {
    // Setting the same link again costs no repaint.
    if (link == link_) return;
    // The old place is repainted before `link_` changes and the new one after, otherwise the old
    // underline would stay on screen. Only the first character is measured, so the area is
    // stretched to the right to take in the rest.
    if (link_) update(characterRect(link_->first).toAlignedRect().adjusted(-2, 0, 4000, 0));
    link_ = link;
    if (link_) update(characterRect(link_->first).toAlignedRect().adjusted(-2, 0, 4000, 0));
}

void PatchTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // Shift skips the labels, so a Shift+click extends the selection on header and expander rows
    // too.
    if (!shift &&
        handleClick(event->modifiers().testFlag(Qt::AltModifier), event->globalPosition().toPoint(), event->position()))
        return;
    const qsizetype at = offsetAt(event->position());
    select(shift ? anchor_ : at, at);
    // Set only when handleClick() left the press unused, so dragging off a label or header selects
    // nothing.
    selecting_ = true;
}

void PatchTextView::mouseMoveEvent(QMouseEvent* event) {
    // The button is checked as well as the flag, so a move without the left button held never
    // extends the selection.
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        select(anchor_, offsetAt(event->position()));
        return;
    }
    const auto r = row(event->position().y());
    setCursor(r && action(*r, event->position()) ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void PatchTextView::mouseReleaseEvent(QMouseEvent* event) {
    selecting_ = false;
    event->accept();
}

void PatchTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click selects a word, on header rows too, and never toggles.
    if (!document_ || event->button() != Qt::LeftButton) return;
    const QString& text = document_->text();
    // Grows both ways from the gap nearest the click: in "x = foo_bar;" a click at 6 selects 4 to
    // 11. With no word character on either side, only the caret moves.
    qsizetype from = offsetAt(event->position());
    qsizetype to = from;
    while (from > 0 && patchIsWordChar(text[from - 1])) --from;
    while (to < text.size() && patchIsWordChar(text[to])) ++to;
    select(from, to);
}

// The order matters: find commands come first, then single keys for the handler, then copy and
// select all. Whatever is left is ignored so that it reaches the parent.
void PatchTextView::keyPressEvent(QKeyEvent* event) {
    // The find keys follow the person's keymap, as in the editor.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    const auto command =
        EditorCommands::commandFor(KeyPress::chordOf(*event), event->nativeScanCode(), held == Qt::ControlModifier);
    if (onFind_ && command &&
        (*command == EditorCommand::Find || *command == EditorCommand::FindNext ||
         *command == EditorCommand::FindPrevious)) {
        if (*command == EditorCommand::Find) {
            const auto seed = document_ ? EditorCommands::selectionAsFindText(
                                              document_->text(), std::min(caret_, anchor_), std::max(caret_, anchor_))
                                        : std::nullopt;
            // A held key opens the bar once; its repeats are still accepted below, so they go no
            // further. Next and previous do repeat.
            if (!event->isAutoRepeat()) onFind_(Find::Open, seed);
        } else {
            onFind_(*command == EditorCommand::FindNext ? Find::Next : Find::Previous, std::nullopt);
        }
        event->accept();
        return;
    }
    // Shift is left out of the mask, so capitals and shifted symbols still reach the key handler.
    // If the handler returns false, the key goes on to the checks below.
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::NoModifier && event->text().size() == 1 && event->text()[0].isPrint() && onKey_ &&
        onKey_(event->text())) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll) && document_) {
        select(0, document_->text().size());
        return;
    }
    event->ignore();  // scrolling keys go on to the scroll view
}

void PatchTextView::contextMenuEvent(QContextMenuEvent* event) {
    // exec() blocks until the menu closes, and the local pointer keeps the menu alive that long.
    auto menu = contextMenu(row(event->pos().y()));
    menu->exec(event->globalPos());
}

void PatchTextView::changeEvent(QEvent* event) {
    // laidRow() notices only a switch between light and dark; other palette or style changes have
    // to drop the cached layouts here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        layouts_.clear();
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace tolvan::ui
