/*
 * Builds the floating find panel and keeps its controls, the window's shared search model and the
 * result list in step. An edit in a control is written to the model as a whole query; the model's
 * change signal then brings the query back into the controls and, while the panel is visible,
 * starts a new search. Results and search state return by signals too, so the panel holds little
 * more than the selected hit, the cancel token of the running search and the widget to give focus
 * back to. Opening a hit works on that selection, so it is set before the hit is opened. Work that
 * can outlast the panel holds the window weakly and tests it before use.
 */
#include "TolvanUI/views/find/FindInFilesPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/find/FindHitOpener.h"
#include "TolvanUI/models/find/FindInFiles.h"
#include "TolvanUI/models/find/FindPanelRows.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/FolderAdds.h"
#include "TolvanUI/models/scope/FramePanels.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/marks/KeyCap.h"
#include "TolvanUI/views/find/FindPanelTone.h"
#include "TolvanUI/views/find/FindResultList.h"
#include "TolvanUI/views/shell/RootView.h"
#include "TolvanUI/views/window/FloatingPanelLayer.h"

namespace tolvan::ui {
namespace {

// A rounded field background holding a row of the panel's controls.
class FindFieldRow : public QWidget {
public:
    FindFieldRow(int height, QWidget* parent) : QWidget(parent) { setFixedHeight(height); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PartPaint::fillRounded(painter, rect(), 6,
                               FindPanelTone::color(FindPanelTone::Field, FindPanelTone::isDark(this)));
    }
};

// A magnifier over lines of text: find in the text of files.
class FindGlyph : public QWidget {
public:
    explicit FindGlyph(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(FindPanelTone::color(FindPanelTone::Secondary, FindPanelTone::isDark(this)), 1.4));
        // The upper line may run to x 7 because the lens begins below it, at y 6; the lower one
        // stops at x 5, short of the lens's left edge at 6.5.
        p.drawLine(QPointF(2, 4), QPointF(7, 4));
        p.drawLine(QPointF(2, 7.5), QPointF(5, 7.5));
        p.drawEllipse(QRectF(6.5, 6, 6, 6));
        p.drawLine(QPointF(11.5, 11), QPointF(14, 13.5));
    }
};

// A small checkable text button that paints itself: a rounded fill while checked, and stronger
// text than when unchecked.
class FindToggle : public QToolButton {
public:
    FindToggle(const QString& text, const QString& help, QWidget* parent) : QToolButton(parent) {
        setText(text);
        setCheckable(true);
        setToolTip(help);
        // The help text's part before ":" names the toggle, the rest explains it.
        const qsizetype colon = help.indexOf(QLatin1Char(':'));
        const auto clean = [](QString s) {
            s = s.trimmed();
            if (s.endsWith(QLatin1Char('.'))) s.chop(1);
            return s;
        };
        // "Whole Words: Not inside a longer name." gives the name "Whole Words" and the
        // description "Not inside a longer name"; "Match Case" has no colon, so it is the name as
        // a whole and the description stays empty.
        setAccessibleName(clean(colon < 0 ? help : help.left(colon)));
        setAccessibleDescription(colon < 0 ? QString() : clean(help.mid(colon + 1)));
        setMinimumSize(24, 20);
        setCursor(Qt::PointingHandCursor);
        // A click on a toggle leaves the focus in the text field, where the event filter goes on
        // receiving the arrow keys and Enter.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override {
        // Measured with the same font that paintEvent draws with, so the text fits: a text 20
        // pixels wide asks for 30, while one of 10 pixels is raised to the minimum of 24.
        const QFontMetrics m(PartPaint::font(11, QFont::DemiBold, true));
        return {std::max(24, m.horizontalAdvance(text()) + 10), 20};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool dark = FindPanelTone::isDark(this);
        if (isChecked()) PartPaint::fillRounded(p, rect(), 4, FindPanelTone::color(FindPanelTone::ToggleOn, dark));
        p.setFont(PartPaint::font(11, QFont::DemiBold, true));
        p.setPen(FindPanelTone::color(isChecked() ? FindPanelTone::Primary : FindPanelTone::Secondary, dark));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The row's rounded fill shows through the field. Only the fill is set, so
// the text colours keep following the look (a style sheet would fix them).
void findFieldSeeThrough(QLineEdit* field) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
}

// The colour is set as a tone and not as a fixed value; changeEvent calls for the tones again when
// the palette changes.
QLabel* findLabel(const QString& text, double size, QWidget* parent, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    label->setFont(PartPaint::font(size, weight));
    PartTone::setTone(label, PartTone::Muted);
    return label;
}

// Ids in the order of the scope's roots. With foldersOnly the roots marked as repositories are
// left out: a repository A and a folder B give [A, B] without it and [B] with it.
std::vector<std::string> findPanelRootIds(const ProjectScope& scope, bool foldersOnly = false) {
    std::vector<std::string> ids;
    for (const FileRoot& root : scope.roots())
        if (!foldersOnly || !root.isRepo) ids.push_back(root.id);
    return ids;
}

// One search of the panel: the project's roots (loaded first when none are
// known yet), then the model's run.
QCoro::Task<> findPanelSearch(WeakAreas<FindInFilesPanel::Areas> window, CancelToken token) {
    // The parameters are held by value in the coroutine, so it can run on after the panel is gone;
    // the weak window tells whether the areas can still be reached.
    if (!window) co_return;
    std::vector<std::string> roots = findPanelRootIds(window->scope);
    if (roots.empty()) {
        co_await window->folders.loadFileRoots();
        // During the wait the window may have closed or a newer search may have cancelled this
        // one, so both are tested before the scope is read again.
        if (!window || token.isCancelled()) co_return;
        roots = findPanelRootIds(window->scope);
    }
    // A copy of the calls stays in the coroutine for as long as the search is awaited. The root
    // list may still be empty here if loading brought none; the search is started all the same.
    const ClientCalls calls = window->calls;
    co_await window->find.search(calls, std::move(roots), token, findPanelRootIds(window->scope, true));
}

}  // namespace

// Builds the panel from top to bottom as search row, mask row, result area and footer, and
// connects the signals only once all the widgets they touch exist.
FindInFilesPanel::FindInFilesPanel(const Areas& areas, FramePanels& panels, SystemActions& system, QWidget* parent)
    : QFrame(parent), areas_(areas), panels_(panels), system_(system) {
    setObjectName(QStringLiteral("findInFilesPanel"));
    setProperty("noCard", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* searchRow = new FindFieldRow(28, this);
    auto* search = new QHBoxLayout(searchRow);
    search->setContentsMargins(8, 0, 8, 0);
    search->setSpacing(8);
    search->addWidget(new FindGlyph(searchRow));
    field_ = new QLineEdit(searchRow);
    field_->setObjectName(QStringLiteral("findText"));
    field_->setPlaceholderText(QStringLiteral("Find in files"));
    field_->setFrame(false);
    field_->setFixedHeight(22);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    findFieldSeeThrough(field_);
    search->addWidget(field_, 1);
    spinner_ = new QProgressBar(searchRow);
    // An equal minimum and maximum make the progress bar a busy indicator without a percentage.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(28, 6);
    spinner_->hide();
    search->addWidget(spinner_);
    auto* toggles = new QHBoxLayout();
    toggles->setSpacing(2);
    toggles->setContentsMargins(0, 0, -4, 0);
    // The positions carry meaning: 0 is case, 1 whole words and 2 regex, and both readQuery and
    // writeQuery rely on this order.
    toggles_[0] = new FindToggle(QStringLiteral("Aa"), QStringLiteral("Match Case"), searchRow);
    toggles_[1] =
        new FindToggle(QStringLiteral("W"), QStringLiteral("Whole Words: Not inside a longer name."), searchRow);
    toggles_[2] = new FindToggle(QStringLiteral(".*"), QStringLiteral("Regex (ICU)"), searchRow);
    for (QToolButton* toggle : toggles_) {
        toggles->addWidget(toggle);
        connect(toggle, &QToolButton::toggled, this, &FindInFilesPanel::writeQuery);
    }
    search->addLayout(toggles);
    auto* searchHolder = new QWidget(this);
    auto* searchPad = new QVBoxLayout(searchHolder);
    searchPad->setContentsMargins(8, 8, 8, 0);
    searchPad->addWidget(searchRow);
    column->addWidget(searchHolder);

    auto* maskRow = new FindFieldRow(24, this);
    auto* maskLine = new QHBoxLayout(maskRow);
    maskLine->setContentsMargins(8, 0, 8, 0);
    maskLine->setSpacing(8);
    maskLine->addWidget(findLabel(QStringLiteral("Files"), 11, maskRow, QFont::Medium));
    mask_ = new QLineEdit(maskRow);
    mask_->setObjectName(QStringLiteral("findMask"));
    mask_->setAccessibleName(QStringLiteral("Files"));
    mask_->setPlaceholderText(QStringLiteral("All, or a mask: *.php, src/, !*Test.php"));
    mask_->setFont(PartPaint::font(12, QFont::Normal, true));
    mask_->setFrame(false);
    findFieldSeeThrough(mask_);
    maskLine->addWidget(mask_, 1);
    auto* maskHolder = new QWidget(this);
    auto* maskPad = new QVBoxLayout(maskHolder);
    maskPad->setContentsMargins(8, 4, 8, 0);
    maskPad->addWidget(maskRow);
    column->addWidget(maskHolder);

    auto* results = new QWidget(this);
    // The height is fixed on the holder, so switching between the message and the list doesn't
    // change the height of the panel.
    results->setFixedHeight(kListHeight);
    auto* resultColumn = new QVBoxLayout(results);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    empty_ = findLabel(QString(), 12, results);
    empty_->setObjectName(QStringLiteral("findEmpty"));
    empty_->setWordWrap(true);
    // Plain text shows characters such as "<" as they are; the label would otherwise detect and
    // format rich text.
    empty_->setTextFormat(Qt::PlainText);
    empty_->setContentsMargins(16, 14, 16, 10);
    empty_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    resultColumn->addWidget(empty_);
    list_ = new FindResultList(results);
    resultColumn->addWidget(list_, 1);
    column->addWidget(results);

    auto* footer = new QWidget(this);
    footer->setFixedHeight(32);
    auto* foot = new QHBoxLayout(footer);
    foot->setContentsMargins(16, 0, 16, 0);
    foot->setSpacing(10);
    summary_ = findLabel(QString(), 11, footer);
    summary_->setObjectName(QStringLiteral("findSummary"));
    summary_->setTextFormat(Qt::PlainText);
    // The width hint is ignored, so a long summary is cut off instead of widening the footer;
    // refreshState puts the full text in the tooltip.
    summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    foot->addWidget(summary_, 1);
    foot->addSpacing(8);
    foot->addWidget(new KeyCap(QStringLiteral("\u2191\u2193"), footer));
    // Adds a key cap with its label to the footer as one unit, so the spacing inside the pair (4)
    // can be tighter than between pairs (10).
    const auto hint = [&](const QString& key, const QString& label) {
        auto* holder = new QWidget(footer);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new KeyCap(key, holder));
        row->addWidget(findLabel(label, 11, holder));
        foot->addWidget(holder);
    };
    hint(QStringLiteral("Enter"), QStringLiteral("Open"));
    hint(QStringLiteral("Ctrl+Enter"), QStringLiteral("Split"));
    column->addWidget(footer);

    field_->installEventFilter(this);
    mask_->installEventFilter(this);
    // textEdited fires for the user's edits but not for setText, so the texts that readQuery sets
    // don't come back as edits. The toggles' toggled signal has no such distinction, which is why
    // readQuery needs its reading_ flag.
    connect(field_, &QLineEdit::textEdited, this, &FindInFilesPanel::writeQuery);
    connect(mask_, &QLineEdit::textEdited, this, &FindInFilesPanel::writeQuery);
    FindInFiles& find = areas_.find;
    // A hidden panel only takes over the new query; its search starts in showEvent.
    connect(&find, &FindInFiles::queryChanged, this, [this] {
        readQuery();
        if (isVisible()) restart();
    });
    connect(&find, &FindInFiles::resultsChanged, this, &FindInFilesPanel::refreshResults);
    connect(&find, &FindInFiles::searchingChanged, this, &FindInFilesPanel::refreshState);
    connect(&find, &FindInFiles::openRequested, this, &FindInFilesPanel::openFromCommand);
    // The selection is set first because open takes the hit from selection_ and not from an
    // argument.
    connect(list_, &FindResultList::hitClicked, this, [this](std::int64_t hit) {
        setSelection(hit);
        open(false);
    });
    connect(list_, &FindResultList::openRequested, this, [this](std::int64_t hit, bool split) {
        setSelection(hit);
        open(split);
    });
    connect(list_, &FindResultList::copyPathRequested, this, &FindInFilesPanel::copyPath);
    connect(list_, &FindResultList::moreClicked, this, &FindInFilesPanel::openMore);
    // The model may already hold a query and results from before this panel was made, so both are
    // read once. This must come last, as the refresh touches the message, list, summary and
    // spinner.
    readQuery();
    refreshResults();
}

// The search task isn't owned by the panel and would run on, so it is told to stop here.
FindInFilesPanel::~FindInFilesPanel() { token_.cancel(); }

FindInFilesPanel* FindInFilesPanel::install(RootView& root, const Areas& areas, FramePanels& panels,
                                            SystemActions& system) {
    auto* panel = new FindInFilesPanel(areas, panels, system);
    root.panelLayer()->setPanelWidget(FloatingPanel::Find, panel);
    return panel;
}

// The width is constant, while the height follows from the layout.
QSize FindInFilesPanel::sizeHint() const { return {kWidth, QFrame::sizeHint().height()}; }

// Opens the panel, taking the selected text of the focused editor or line field as the search text
// when the seeding rule accepts it. If the panel is already open, the query is left as it is.
void FindInFilesPanel::openFromCommand() {
    if (!panels_.findOpen()) {
        QString selected;
        // Focus in another window of the program is disregarded, so its selection can't end up in
        // this window's search.
        if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == window()) {
            // QPlainTextEdit writes a line break in its selection as U+2029,
            // which the rule rejects like any other.
            if (auto* edit = qobject_cast<QPlainTextEdit*>(focused)) selected = edit->textCursor().selectedText();
            else if (auto* line = qobject_cast<QLineEdit*>(focused)) selected = line->selectedText();
        }
        // Starts from a copy of the current query, so the mask and the three switches survive when
        // the text is replaced.
        TextQuery query = areas_.find.query();
        if (const auto seed = FindInFiles::seedText(selected, query.regex)) {
            query.text = seed->toStdString();
            // Set before the panel opens: while it is hidden, the change signal only fills the
            // controls, and showing the panel then runs a single search with the new text.
            areas_.find.setQuery(query);
        }
    }
    panels_.setPaletteOpen(false);
    panels_.setFindOpen(true);
}

void FindInFilesPanel::readQuery() {
    const TextQuery& query = areas_.find.query();
    // setChecked emits toggled, which calls writeQuery. Without the flag, changing the first
    // toggle would write a query with the new case switch but the old word and regex switches back
    // to the model.
    reading_ = true;
    const QString text = QString::fromStdString(query.text);
    // The text is set only when it differs, because setText moves the cursor to the end; otherwise
    // typing in the middle of the text would throw the cursor off after each key.
    if (field_->text() != text) field_->setText(text);
    const QString mask = QString::fromStdString(query.mask);
    if (mask_->text() != mask) mask_->setText(mask);
    toggles_[0]->setChecked(query.caseSensitive);
    toggles_[1]->setChecked(query.wholeWord);
    toggles_[2]->setChecked(query.regex);
    reading_ = false;
    refreshState();
}

// Gathers all the controls into a new query and replaces the model's one as a whole. Typing "foo"
// with only "W" checked gives the text "foo", wholeWord true and the other two switches false.
void FindInFilesPanel::writeQuery() {
    if (reading_) return;
    TextQuery query;
    query.text = field_->text().toStdString();
    query.mask = mask_->text().toStdString();
    query.caseSensitive = toggles_[0]->isChecked();
    query.wholeWord = toggles_[1]->isChecked();
    query.regex = toggles_[2]->isChecked();
    areas_.find.setQuery(query);
}

// Ends the running search and starts one for the current query, with the selection back on the
// first hit.
void FindInFilesPanel::restart() {
    token_.cancel();
    // The new search needs a token of its own, since the old one has just been cancelled and is
    // still held by the earlier search.
    token_ = CancelToken();
    setSelection(0);
    // The task is dropped at the end of this method without being awaited; a QCoro task that is
    // let go runs on by itself, and the token is the means to stop it.
    auto running = findPanelSearch(WeakAreas(areas_), token_);
    refreshState();
}

void FindInFilesPanel::refreshResults() {
    const FindInFiles& find = areas_.find;
    std::vector<TextFileHits> files = find.files();
    // The rows are built before the files are moved into the list, as the local vector is no
    // longer usable after that.
    FindPanelRows::Lists lists = FindPanelRows::build(files);
    const WeakAreas window(areas_);
    // The list receives this function and can call it later, so it captures the window weakly.
    // Without the window, or for an id that no root has, the id itself serves as the name.
    FindPanelRows::RootName rootName = [window](const std::string& id) {
        if (window)
            for (const FileRoot& root : window->scope.roots())
                if (root.id == id) return QString::fromStdString(root.name);
        return QString::fromStdString(id);
    };
    list_->setResults(std::move(files), std::move(lists), std::move(rootName));
    // New results can arrive while the user is moving through the list, so the panel's selection
    // is applied to them again.
    list_->setSelectedHit(selection_);
    refreshState();
}

void FindInFilesPanel::refreshState() {
    const FindInFiles& find = areas_.find;
    // Taken from the list and not from the model, so refreshResults has to fill the list before it
    // calls this method. Either the message or the list shows, never both.
    const bool rows = !list_->lists().rows.empty();
    const WeakAreas window(areas_);
    const auto rootName = [window](const std::string& id) {
        if (window)
            for (const FileRoot& root : window->scope.roots())
                if (root.id == id) return QString::fromStdString(root.name);
        return QString::fromStdString(id);
    };
    empty_->setText(FindPanelRows::emptyText(find, rootName));
    empty_->setVisible(!rows);
    list_->setVisible(rows);
    summary_->setText(FindPanelRows::summary(find, rootName));
    summary_->setToolTip(summary_->text());
    spinner_->setVisible(find.searching());
}

// isVisibleTo tests visibility relative to the panel, so these answers hold even while the panel
// itself is hidden.
QString FindInFilesPanel::emptyText() const { return empty_->isVisibleTo(this) ? empty_->text() : QString(); }
QString FindInFilesPanel::summaryText() const { return summary_->text(); }
bool FindInFilesPanel::spinnerShown() const { return spinner_->isVisibleTo(this); }

void FindInFilesPanel::setSelection(std::int64_t selection) {
    selection_ = selection;
    list_->setSelectedHit(selection);
}

// The step is bounded by the number of hits and not of rows, as the selection is an index into the
// hits.
void FindInFilesPanel::move(std::int64_t by) {
    setSelection(FindPanelRows::moved(selection_, by, list_->lists().hits.size()));
}

void FindInFilesPanel::open(bool split) {
    const auto& hits = list_->lists().hits;
    // With no results the selection is still 0, and 0 >= 0 returns here, so Enter in an empty
    // panel does nothing and leaves it open.
    if (selection_ < 0 || selection_ >= static_cast<std::int64_t>(hits.size())) return;
    const FindInFiles& find = areas_.find;
    const auto hit = hits[static_cast<std::size_t>(selection_)];
    if (hit.file >= find.files().size()) return;
    const TextFileHits& file = find.files()[hit.file];
    // The symbol is made as a value before the panel closes, so the delayed split below needs
    // neither the list nor the model's results.
    const SymbolHit symbol = FindPanelRows::symbolHit(file, file.lines[hit.line]);
    panels_.setFindOpen(false);
    if (!split) {
        FindHitOpener::open(areas_.cards, symbol, false);
        return;
    }
    // The panel closes at once; the card opens beside the active one after.
    const WeakAreas window(areas_);
    // The window is the timer's context object, so the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, &areas_.window, [window, symbol] {
        if (window) FindHitOpener::open(window->cards, symbol, true);
    });
}

// Works on the given hit and leaves the selection and the open panel untouched.
void FindInFilesPanel::copyPath(std::int64_t hit) {
    const auto& hits = list_->lists().hits;
    if (hit < 0 || hit >= static_cast<std::int64_t>(hits.size())) return;
    const auto& at = hits[static_cast<std::size_t>(hit)];
    const TextFileHits& file = areas_.find.files()[at.file];
    system_.copyText(FindPanelRows::copyPathText(file, file.lines[at.line]));
}

// Opens a file whose hits aren't all listed and passes the shown search on as find bar text. It
// uses the query the results belong to, and does nothing when there is none. Symbol and text are
// taken before the panel closes.
void FindInFilesPanel::openMore(std::size_t file) {
    const FindInFiles& find = areas_.find;
    if (file >= find.files().size() || !find.shown()) return;
    const TextFileHits& hits = find.files()[file];
    const SymbolHit symbol = FindPanelRows::moreHit(hits);
    const std::optional<QString> text = FindPanelRows::findBarText(*find.shown());
    panels_.setFindOpen(false);
    FindHitOpener::openToFind(areas_.cards, symbol, text);
}

// Handles the list's keys while the focus stays in a text field, so the user can type and move
// through the hits without changing focus. Returning true keeps the key from the field.
bool FindInFilesPanel::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == field_ || watched == mask_) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Up: move(-1); return true;
            case Qt::Key_Down: move(1); return true;
            case Qt::Key_Return:
            // Ctrl asks for a split only in the search field; in the mask field Enter opens the
            // hit normally with or without it.
            case Qt::Key_Enter: open(watched == field_ && key->modifiers().testFlag(Qt::ControlModifier)); return true;
            case Qt::Key_Escape:
                if (watched == field_) {
                    panels_.setFindOpen(false);
                    return true;
                }
                // In the mask field Escape isn't consumed here and goes on to the usual handling.
                break;
            default: break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FindInFilesPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Recorded before the field takes the focus below. A widget inside the panel is not recorded,
    // so closing never tries to return the focus to the panel itself.
    if (QWidget* focused = QApplication::focusWidget(); focused && !isAncestorOf(focused)) focusBefore_ = focused;
    list_->setSelectedHit(0);
    restart();
    field_->setFocus(Qt::PopupFocusReason);
    // The old text stays but is selected, so typing replaces it at once.
    field_->selectAll();
}

void FindInFilesPanel::hideEvent(QHideEvent* event) {
    token_.cancel();
    // Asked before the base class handles the event. The focus goes back only if it was in the
    // panel, so a panel closed after the user clicked elsewhere doesn't pull it away.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    QFrame::hideEvent(event);
    if (hadFocus && focusBefore_ && focusBefore_->isVisible()) focusBefore_->setFocus(Qt::OtherFocusReason);
    focusBefore_.clear();
}

void FindInFilesPanel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) PartTone::retone(this);
}

void FindInFilesPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PartPaint::floatingPanel(painter, rect(), PartTone::isDark(this));
}

}  // namespace tolvan::ui
