/*
 * Builds the history popup once and then redraws its list from HistoryPanelState, which holds the
 * entries and the selection. The search field, the check box, the buttons and the rows only pass
 * input to that state; its changed signal comes back to rebuildRows(), which throws away all row
 * widgets and makes new ones. Keys typed in the search field go through eventFilter() first, so
 * the list can be driven without leaving the field. hideEvent() ends the panel's life, so a panel
 * is shown once and not reused.
 */
#include "TolvanUI/views/query/HistoryPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/runtime/RelativeTime.h"
#include "TolvanUI/models/scope/QueryLibrary.h"
#include "TolvanUI/models/scope/SchemaReads.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/EnvironmentDot.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// A separator one pixel high. Its colour is looked up at each paint, so it follows a change
// between light and dark at the next repaint.
class HistoryPanelRule : public QWidget {
public:
    explicit HistoryPanelRule(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Palette::color(PaletteRole::Line, Palette::isDark(this)));
    }
};

// One run: a click selects it, a double click inserts it.
class HistoryPanelRow : public QWidget {
public:
    // The index is a position in the entries() list the row was built from. It holds only until
    // that list changes, which is why a change makes new rows instead of updating old ones.
    HistoryPanelRow(HistoryPanelState& state, int index, QWidget* parent)
        : QWidget(parent), state_(state), index_(index) {
        setFixedHeight(26);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The selection is read from the state at paint time; the row keeps no flag of its own
        // that could fall out of step.
        PartPaint::rowHighlight(p, QRectF(rect()), state_.selected() == index_, false, 4, 0, Palette::isDark(this));
    }
    void mousePressEvent(QMouseEvent*) override { state_.select(index_); }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        // Selects again before choosing, since chooseSelected() acts on the state's selection and
        // not on this row. False means insert without running.
        state_.select(index_);
        state_.chooseSelected(false);
    }

private:
    HistoryPanelState& state_;
    int index_;
};

// A run can name a connection that is not found; it gets the muted dot. Any environment other than
// production and staging counts as green.
PaletteRole historyPanelDotRole(const DBConnection* connection) {
    if (!connection) return PaletteRole::Muted;
    switch (connection->environment) {
        case DBEnvironment::Production: return PaletteRole::Red;
        case DBEnvironment::Staging: return PaletteRole::Amber;
        default: return PaletteRole::Green;
    }
}

// The colour is fixed into the label's palette when it is made, taken from the parent's light or
// dark mode at that moment.
QLabel* historyPanelMuted(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(PartPaint::font(11));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::color(PaletteRole::Muted, Palette::isDark(parent)));
    label->setPalette(pal);
    return label;
}

}  // namespace

HistoryPanel::HistoryPanel(QueryLibrary& library, const SchemaReads& schemas, Clock& clock, const Prefs& prefs,
                           std::string connectionId, HistoryPanelState::Choose choose, HistoryPanelState::Pin pin,
                           std::function<void()> closed, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint),
      schemas_(schemas),
      clock_(clock),
      closed_(std::move(closed)),
      canPin_(bool(pin)) {
    setFixedSize(560, 380);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::color(PaletteRole::Canvas, Palette::isDark(this)));
    setPalette(pal);
    // The pin handler is moved away here, so canPin_ has to be taken from it earlier, in the
    // initialiser list.
    state_ = new HistoryPanelState(library, clock, std::move(connectionId), std::move(choose), std::move(pin), this);
    EditorFontChoices font = EditorFontChoices::current(prefs);
    font.size = HistoryPanelState::fontSize(font.size);
    // Has to be set before the search field and the first rebuildRows(), which both use this font.
    editorFont_ = EditorFont::font(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(34);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(10, 0, 10, 0);
    barLayout->setSpacing(8);
    barLayout->addWidget(historyPanelMuted(QStringLiteral("⌕"), bar));
    search_ = new QLineEdit(bar);
    search_->setFrame(false);
    search_->setPlaceholderText(QStringLiteral("Search the SQL"));
    search_->setFont(editorFont_);
    // Lets eventFilter() see the arrows and Ctrl+Enter before the line edit handles them.
    search_->installEventFilter(this);
    barLayout->addWidget(search_, 1);
    onlyThis_ = new QCheckBox(QStringLiteral("This Connection"), bar);
    onlyThis_->setFont(PartPaint::font(11));
    barLayout->addWidget(onlyThis_);
    layout->addWidget(bar);
    layout->addWidget(new HistoryPanelRule(this));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area sizes rows_ to its own width, so rows fill the panel and long SQL is cut
    // instead of scrolled sideways.
    scroll_->setWidgetResizable(true);
    rows_ = new QWidget(scroll_);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    scroll_->setWidget(rows_);
    layout->addWidget(scroll_, 1);
    empty_ = new QLabel(this);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setFont(PartPaint::font(12));
    QPalette mutedPal = empty_->palette();
    mutedPal.setColor(QPalette::WindowText, Palette::color(PaletteRole::Muted, Palette::isDark(this)));
    empty_->setPalette(mutedPal);
    // Shares the stretch of the scroll area. rebuildRows() shows exactly one of the two, so the
    // footer stays at the bottom either way.
    layout->addWidget(empty_, 1);
    layout->addWidget(new HistoryPanelRule(this));

    auto* footer = new QWidget(this);
    footer->setFixedHeight(26);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(10, 0, 10, 0);
    footerLayout->setSpacing(12);
    footerLayout->addWidget(historyPanelMuted(QStringLiteral("Enter Insert  Ctrl+Enter Run  ↑↓ Move"), footer));
    footerLayout->addStretch(1);
    pinButton_ = new PartButton(QStringLiteral("Pin as Snippet"), PartButton::Look::Neutral, footer);
    pinButton_->setToolTip(QStringLiteral("Save it with a name. Placeholders are allowed."));
    footerLayout->addWidget(pinButton_);
    deleteButton_ = new PartButton(QStringLiteral("Delete"), PartButton::Look::Neutral, footer);
    deleteButton_->setToolTip(QStringLiteral("Remove it from the history."));
    footerLayout->addWidget(deleteButton_);
    layout->addWidget(footer);

    // state_ is the context object of these connections, so Qt drops them when it is destroyed and
    // no lambda runs on a dead state.
    connect(search_, &QLineEdit::textChanged, state_, [this](const QString& text) { state_->setSearch(text); });
    connect(search_, &QLineEdit::returnPressed, state_, [this] { state_->chooseSelected(false); });
    connect(onlyThis_, &QCheckBox::toggled, state_, [this](bool on) { state_->setOnlyThis(on); });
    connect(pinButton_, &QAbstractButton::clicked, state_, [this] { state_->pinSelected(); });
    connect(deleteButton_, &QAbstractButton::clicked, state_, [this] { state_->deleteSelected(); });
    // Connected before start(), so a change reported while starting already reaches the list. The
    // direct call draws what the state holds now and sets the visibility of the empty text and the
    // buttons.
    connect(state_, &HistoryPanelState::changed, this, [this] { rebuildRows(); });
    rebuildRows();
    state_->start();
}

// Null for an index out of range, such as -1. The layout's last item is a stretch without a
// widget, so with 3 entries index 3 passes the range check and still gives null.
QWidget* HistoryPanel::rowWidget(int index) const {
    if (index < 0 || index >= rowsLayout_->count()) return nullptr;
    return rowsLayout_->itemAt(index)->widget();
}

void HistoryPanel::rebuildRows() {
    // takeAt() hands over the layout item but not its widget, so the two are deleted apart. The
    // widget goes later, not at once, because the change may have started in that row's own mouse
    // handler, which still has to return.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const auto& entries = state_->entries();
    // Read once, so all rows measure their age against the same moment.
    const Clock::WallTime now = clock_.wallNow();
    const bool dark = Palette::isDark(this);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HistoryEntry& entry = entries[i];
        auto* row = new HistoryPanelRow(*state_, int(i), rows_);
        row->setToolTip(QString::fromStdString(entry.sql));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 0, 10, 0);
        rowLayout->setSpacing(8);
        const DBConnection* connection = schemas_.connection(entry.connection);
        auto* dot = new EnvironmentDot(historyPanelDotRole(connection), 6, row);
        // Without a known connection the tip falls back to the id stored with the run.
        dot->setToolTip(QString::fromStdString(connection ? connection->name : entry.connection));
        rowLayout->addWidget(dot);
        auto* sql = new QLabel(row);
        sql->setFont(editorFont_);
        QPalette sqlPal = sql->palette();
        sqlPal.setColor(QPalette::WindowText, Palette::color(entry.error ? PaletteRole::Red : PaletteRole::Ink, dark));
        sql->setPalette(sqlPal);
        sql->setMinimumWidth(40);
        // Ignoring the label's own width hint keeps a long statement from widening the row. The
        // label takes what the other columns leave, at least 40 pixels, and its text is cut at
        // 300.
        sql->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        const QString line = QString::fromStdString(entry.firstLine());
        sql->setText(sql->fontMetrics().elidedText(line, Qt::ElideRight, 300));
        rowLayout->addWidget(sql, 1);
        rowLayout->addSpacing(8);
        if (const QString runs = HistoryPanelState::runsText(entry); !runs.isEmpty())
            rowLayout->addWidget(historyPanelMuted(runs, row));
        if (const QString outcome = HistoryPanelState::outcomeText(entry); !outcome.isEmpty()) {
            QLabel* label = historyPanelMuted(outcome, row);
            // The label shows just the short outcome; the full error message is in its tip.
            if (entry.error) label->setToolTip(QString::fromStdString(*entry.error));
            rowLayout->addWidget(label);
        }
        rowLayout->addWidget(historyPanelMuted(HistoryPanelState::durationText(entry), row));
        const Clock::WallTime started{std::chrono::milliseconds(entry.startedAt.millisSinceEpoch)};
        QLabel* when = historyPanelMuted(RelativeTime::phrase(started, now), row);
        // A fixed width lines the times up as a column, whatever the length of the phrase.
        when->setFixedWidth(84);
        when->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLayout->addWidget(when);
        rowsLayout_->addWidget(row);
    }
    // Takes the spare height, so a few rows stay at the top instead of spreading over the panel.
    rowsLayout_->addStretch(1);
    const bool none = entries.empty();
    scroll_->setVisible(!none);
    empty_->setVisible(none);
    empty_->setText(state_->emptyText());
    // Pin needs both a handler and a selected run; Delete needs only the selection.
    pinButton_->setVisible(canPin_ && state_->hasSelection());
    deleteButton_->setVisible(state_->hasSelection());
    selectionShown();
}

// The layout of fresh rows is not yet applied, so rows_ is resized first; otherwise the scroll
// area would work with old positions. Does nothing when no row is selected.
void HistoryPanel::selectionShown() {
    if (QWidget* row = rowWidget(state_->selected())) {
        rows_->adjustSize();
        scroll_->ensureWidgetVisible(row, 0, 0);
    }
}

void HistoryPanel::popUnder(QWidget* anchor) {
    // Lines up the right edges. Under a button 30 wide, the panel of 560 starts 530 pixels left of
    // the button's left edge.
    move(anchor->mapToGlobal(QPoint(anchor->width() - width(), anchor->height())));
    show();
    search_->setFocus(Qt::PopupFocusReason);
}

// An arrow key is swallowed only if move() returns true; otherwise the line edit gets it.
// Ctrl+Enter is taken here and runs the statement. Enter without Ctrl passes on to the field,
// whose returnPressed signal inserts it.
bool HistoryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down) return state_->move(1);
        if (key->key() == Qt::Key_Up) return state_->move(-1);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            state_->chooseSelected(true);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void HistoryPanel::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // The handler is taken out of the member before the call, so a second hide, even one caused by
    // the handler itself, finds it empty.
    if (auto closed = std::exchange(closed_, nullptr)) closed();
    // The panel deletes itself. Owners must not keep a plain pointer to it past the close handler.
    deleteLater();
}

}  // namespace tolvan::ui
