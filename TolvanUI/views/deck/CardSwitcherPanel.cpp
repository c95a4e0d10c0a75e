/*
 * Shows the switcher model's query, matches and key hints, and feeds key presses back to it. The
 * panel holds the focus itself and the query line only paints: keyPressEvent hands each key to the
 * model, whose signals run refresh, which copies query and rows from the model and rebuilds the
 * footer. Showing the panel saves the window's earlier focus and hiding it gives the focus back
 * where that is allowed. install puts a panel into a floating layer and keeps the layer's open
 * flag and the switcher in step.
 */
#include "TolvanUI/views/deck/CardSwitcherPanel.h"

#include <utility>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/models/scope/ActiveCardHost.h"
#include "TolvanUI/models/scope/FramePanels.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/deck/SwitcherRows.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/marks/KeyCap.h"
#include "TolvanUI/views/window/FloatingPanelLayer.h"

namespace tolvan::ui {
namespace {

// The query line: the typed text then a steady accent caret, or the caret
// then the muted placeholder when nothing is typed.
class QueryLine : public QWidget {
public:
    explicit QueryLine(QWidget* parent) : QWidget(parent) { setFixedHeight(28); }
    QString query;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool dark = PartTone::isDark(this);
        PartPaint::fillRounded(painter, rect(), 6, PartTone::color(PartTone::Field, dark));
        // A clock with a circling arrow stands for "recent".
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(PartTone::color(PartTone::Muted, dark), 1.3));
        const QRectF clock(8, height() / 2.0 - 6, 12, 12);
        // Angles are in sixteenths of a degree: 300 degrees counterclockwise from twelve o'clock,
        // which leaves a gap of 60 at the upper right.
        painter.drawArc(clock, 90 * 16, 300 * 16);
        painter.drawLine(clock.center(), clock.center() + QPointF(0, -3.5));
        painter.drawLine(clock.center(), clock.center() + QPointF(2.5, 1.5));
        painter.setFont(PartPaint::font(13));
        const QFontMetrics fm = painter.fontMetrics();
        double x = 8 + 12 + 8;
        const QColor accent = PartTone::color(PartTone::Accent, dark);
        const QRectF caret(0, height() / 2.0 - 8, 1.5, 16);
        if (query.isEmpty()) {
            painter.fillRect(caret.translated(x, 0), accent);
            painter.setPen(PartTone::color(PartTone::Muted, dark));
            painter.drawText(QRectF(x + 2.5, 0, width() - x, height()), Qt::AlignVCenter,
                             QStringLiteral("Recent cards, type to filter"));
            return;
        }
        painter.setPen(PartTone::color(PartTone::Text, dark));
        // Long text loses its start, so the end being typed and the caret stay in view. The
        // panel's 560 pixels less two margins of 8 give a line of 544, and 544 - 28 - 12 leaves
        // 504 for the text.
        const QString shown = fm.elidedText(query, Qt::ElideLeft, static_cast<int>(width() - x - 12));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter, shown);
        painter.fillRect(caret.translated(x + fm.horizontalAdvance(shown) + 1, 0), accent);
    }
};

QLabel* footerLabel(const QString& text, QWidget* parent, PartTone::Role role) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(PartPaint::font(11));
    PartTone::setTone(label, role);
    return label;
}

}  // namespace

CardSwitcherPanel::CardSwitcherPanel(CardSwitcher& model, QWidget* parent) : QFrame(parent), model_(model) {
    setFixedWidth(560);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* queryHolder = new QWidget(this);
    auto* queryLayout = new QHBoxLayout(queryHolder);
    queryLayout->setContentsMargins(8, 8, 8, 0);
    queryRow_ = new QueryLine(queryHolder);
    queryLayout->addWidget(queryRow_);
    layout->addWidget(queryHolder);

    list_ = new QScrollArea(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setWidgetResizable(true);
    list_->viewport()->setAutoFillBackground(false);
    // The panel itself takes the keys; a list that took the focus on a click would draw them away.
    list_->setFocusPolicy(Qt::NoFocus);
    rows_ = new SwitcherRows(model_, list_);
    rows_->setAutoFillBackground(false);
    list_->setWidget(rows_);
    layout->addWidget(list_);

    footer_ = new QWidget(this);
    footer_->setObjectName(QStringLiteral("switcherFooter"));
    footer_->setFixedHeight(32);
    footer_->setToolTip(CardSwitcher::footerHelp());
    layout->addWidget(footer_);
    auto* footerRow = new QHBoxLayout(footer_);
    footerRow->setContentsMargins(16, 0, 16, 0);
    footerRow->setSpacing(10);
    marked_ = footerLabel(QString(), footer_, PartTone::Text);
    footerRow->addWidget(marked_);
    // Appends an empty hint to the footer, so the order of the calls below is the order on screen;
    // updateFooter fills in the texts.
    const auto makeHint = [this, footerRow] {
        FooterHint hint;
        hint.holder = new QWidget(footer_);
        auto* row = new QHBoxLayout(hint.holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        hint.key = new KeyCap(QString(), hint.holder);
        hint.label = footerLabel(QString(), hint.holder, PartTone::Muted);
        row->addWidget(hint.key);
        row->addWidget(hint.label);
        footerRow->addWidget(hint.holder);
        return hint;
    };
    hints_[0] = makeHint();
    hints_[1] = makeHint();
    footerRow->addStretch(1);
    next_ = makeHint();

    connect(&model_, &CardSwitcher::panelChanged, this, &CardSwitcherPanel::refresh);
    connect(&model_, &CardSwitcher::selectionChanged, this, [this] {
        // The rows must be current first, since scrollToSelected reads their list and rectangles.
        refresh();
        scrollToSelected();
    });
    refresh();
}

// Ties the switcher to the open flag in `panels`. The connections end with the panel, which holds
// the switcher by reference, so the switcher must outlive it; `panels` may go first, as the
// QPointer then reads null.
CardSwitcherPanel* CardSwitcherPanel::install(FloatingPanelLayer& layer, FramePanels& panels, CardSwitcher& switcher) {
    auto* panel = new CardSwitcherPanel(switcher);
    layer.setPanelWidget(FloatingPanel::Switcher, panel);
    QPointer<FramePanels> flags(&panels);
    QObject::connect(&switcher, &CardSwitcher::selectionChanged, panel, [flags, &switcher] {
        if (flags) flags->setSwitcherOpen(switcher.isOpen());
    });
    // The dimming closes the layer's panel; the switcher follows. The flag
    // never shows a panel for a closed switcher either.
    QObject::connect(&panels, &FramePanels::panelsChanged, panel, [flags, &switcher] {
        // Equal states stop here, which keeps the two connections from answering each other over
        // and over. A flag cleared while the switcher is open closes the switcher; a flag set
        // while it is closed is cleared again.
        if (!flags || flags->switcherOpen() == switcher.isOpen()) return;
        if (switcher.isOpen()) switcher.close();
        else flags->setSwitcherOpen(false);
    });
    // The signals report only later changes, so the state at this moment is copied by hand.
    panels.setSwitcherOpen(switcher.isOpen());
    return panel;
}

// The constructor creates queryRow_ as a QueryLine, which the cast relies on.
QString CardSwitcherPanel::queryText() const { return static_cast<QueryLine*>(queryRow_)->query; }
QString CardSwitcherPanel::footerText() const { return footerText_; }

void CardSwitcherPanel::refresh() {
    static_cast<QueryLine*>(queryRow_)->query = model_.query();
    queryRow_->update();
    std::vector<SwitcherCard> listed = model_.matches();
    // The count is read before the rows are moved out of `listed`; updateFooter below then counts
    // the marks in the rows just set.
    list_->setFixedHeight(CardSwitcher::listHeight(static_cast<int>(listed.size())));
    rows_->setRows(std::move(listed));
    updateFooter();
    adjustSize();
}

void CardSwitcherPanel::updateFooter() {
    QStringList words;
    const int marked = model_.markedListedCount(rows_->listed());
    marked_->setVisible(marked > 0);
    if (marked > 0) {
        marked_->setText(CardSwitcher::markedText(marked));
        words << marked_->text();
    }
    const auto showHint = [&words](FooterHint& shown, const CardSwitcher::Hint& hint) {
        shown.key->setText(hint.key);
        shown.label->setText(hint.label);
        shown.holder->show();
        words << hint.key + QLatin1Char(' ') + hint.label;
    };
    const std::vector<CardSwitcher::Hint> hints = CardSwitcher::footerHints(marked);
    // Hints beyond the built holders are left out, and a holder without a hint is hidden and adds
    // nothing to footerText_.
    for (std::size_t i = 0; i < std::size(hints_); ++i) {
        if (i < hints.size()) showHint(hints_[i], hints[i]);
        else hints_[i].holder->hide();
    }
    showHint(next_, CardSwitcher::nextHint());
    footerText_ = words.join(QStringLiteral(" | "));
}

void CardSwitcherPanel::scrollToSelected() {
    const auto& listed = rows_->listed();
    if (listed.empty()) return;
    const QRect row = rows_->rowRect(model_.selectedIndex(static_cast<int>(listed.size())));
    // A margin of half a row around the centre brings the whole row into view: a row 40 high
    // centred at 100 asks for 80 to 120.
    list_->ensureVisible(row.center().x(), row.center().y(), 0, row.height() / 2);
}

bool CardSwitcherPanel::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Take the keys the switcher handles before any window shortcut sees them.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting makes the key arrive as a key press instead of a shortcut. Keys without Ctrl
        // or Meta are accepted and chords are left to the window, except for marking all: Ctrl+K
        // is left, Ctrl+A is taken, Ctrl+Meta+A is left.
        const auto mods = key->modifiers();
        const bool chord = mods.testFlag(Qt::ControlModifier) || mods.testFlag(Qt::MetaModifier);
        const bool markAll = key->key() == Qt::Key_A && (mods & (Qt::ControlModifier | Qt::AltModifier)) &&
                             !mods.testFlag(Qt::MetaModifier);
        if (!chord || markAll) event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);  // Tab would move the focus; here it does nothing
            return true;
        }
    }
    return QFrame::event(event);
}

void CardSwitcherPanel::keyPressEvent(QKeyEvent* event) {
    if (model_.handleKey(event->key(), event->modifiers(), event->text())) event->accept();
    else event->ignore();  // goes on to the window
}

void CardSwitcherPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    model_.panelShown();
    // Saved before the panel takes the focus, and only from this window, since hideEvent gives it
    // back here.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != this && focus->window() == window())
        focusBefore_ = focus;
    setFocus(Qt::OtherFocusReason);
}

void CardSwitcherPanel::hideEvent(QHideEvent* event) {
    const bool hadFocus = hasFocus();
    QFrame::hideEvent(event);
    // Emptied as it is read, so the next showing starts without an old widget. If the focus has
    // already moved elsewhere, it is left there.
    QPointer<QWidget> before = std::exchange(focusBefore_, nullptr);
    if (!hadFocus) return;
    // A widget in a card that is no longer the active one would make that
    // card active again as it takes the focus.
    const ActiveCardHost* host = ActiveCard::instance().hostFor(window());
    // Opened from a field in card A and closed with card B active, the window gets the focus; with
    // A still active the field does, and so does a widget outside the cards.
    const bool sameCard = before && host && ActiveCard::cardOf(before) == host->activeId();
    if (before && before->isVisible() && before->isEnabled() && (sameCard || !ActiveCard::cardOf(before)))
        before->setFocus(Qt::OtherFocusReason);
    else if (window()) window()->setFocus(Qt::OtherFocusReason);
}

void CardSwitcherPanel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The footer labels got their tones once, when they were built, so a palette change has to
    // apply them again.
    if (event->type() == QEvent::PaletteChange) PartTone::retone(this);
}

void CardSwitcherPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PartPaint::floatingPanel(painter, rect(), PartTone::isDark(this));
}

}  // namespace tolvan::ui
