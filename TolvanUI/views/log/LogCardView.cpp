/*
 * Builds a log card's content and keeps it in step with its LogCardModel. What the user does is
 * written to the model, its filters or the preferences; the change signals then ask for one
 * coalesced refresh, which reads the whole state afresh. The selection runs both ways between list
 * and model, with syncing_ stopping the echo. The constructor builds header and body before it
 * connects the model's signals or refreshes, because refresh touches widgets of both. Loads are
 * started without waiting for them, except on the way to the last row, where the list must have
 * its rows first.
 */
#include "TolvanUI/views/log/LogCardView.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/log/LogFilters.h"
#include "TolvanUI/models/log/LogGraphGeometry.h"
#include "TolvanUI/models/log/LogListModel.h"
#include "TolvanUI/models/log/LogSelection.h"
#include "TolvanUI/models/log/LogTexts.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/fields/FieldText.h"
#include "TolvanUI/views/design/progress/HeaderRule.h"
#include "TolvanUI/views/log/CommitDetailView.h"
#include "TolvanUI/views/log/LogRowDelegate.h"
#include "TolvanUI/views/log/PickButtons.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

QString logCardViewText(const std::string& text) { return QString::fromStdString(text); }

// Both pointers are taken by value, so they live in the coroutine's frame across the wait. The
// card may close while the last page is read: the view is then null on resuming, and nothing is
// scrolled.
QCoro::Task<> logCardViewToEnd(QPointer<LogCardView> view, QPointer<LogCardModel> log) {
    if (!log) co_return;
    co_await log->loadLast();
    if (view) view->showLastRow();
}

// The rule between the list and the detail, painted in the look shown now.
class LogCardHairline : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Palette::color(PaletteRole::Line, this)); }
};

void logCardViewGrey(QLabel* label, const QWidget* widget) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::color(PaletteRole::Secondary, widget));
    label->setPalette(palette);
}

}  // namespace

LogCardView::LogCardView(WorkspaceCard& card, LogCardModel& log, LogCardWindow window, Services services,
                         QWidget* parent)
    : QWidget(parent), card_(card), log_(log), window_(std::move(window)), services_(services) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    buildBody();
    // A braced list has one element type, so a loop like this can hold only signals of the same
    // signature; a signal with other parameters needs its own connect.
    for (auto signal : {&LogCardModel::commitsChanged, &LogCardModel::loadingChanged, &LogCardModel::errorChanged,
                        &LogCardModel::graphChanged, &LogCardModel::pagingChanged})
        connect(&log, signal, this, &LogCardView::scheduleRefresh);
    for (auto signal : {&LogFilters::pathChanged, &LogFilters::qChanged, &LogFilters::authorChanged})
        connect(&log.filters(), signal, this, &LogCardView::scheduleRefresh);
    connect(&log, &LogCardModel::commitsAppended, this, &LogCardView::scheduleRefresh);
    connect(&log, &LogCardModel::rowsChanged, this, &LogCardView::scheduleRefresh);
    // The list is moved first, then the detail's load is started and left to run. A selection made
    // in the list comes through here too; syncSelectionToList then finds the row already current
    // and returns.
    connect(&log.selection(), &LogSelection::selectedChanged, this, [this] {
        syncSelectionToList();
        auto detail = log_.selection().loadDetail();
    });
    // Prefs reports changes of any key, so the others are dropped here. The views made by one
    // factory share one Prefs, so switching the graph in one card refreshes the others as well.
    connect(&services_.prefs, &Prefs::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kGraphKey)) scheduleRefresh();
    });
    // Called directly, since no signal has come yet and the widgets still show what they were
    // built with.
    refresh();
    restartStatus();
}

LogCardView::~LogCardView() = default;

std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> LogCardView::contentFactory(Prefs& prefs,
                                                                                                  SystemActions& system,
                                                                                                  WindowOf windowOf) {
    // The preferences and system actions are captured by reference and must outlive the factory
    // and the views it makes, and so must the clock taken from the context. A card whose model is
    // not a LogCardModel gets a null widget, which the caller has to expect.
    return [&prefs, &system, windowOf = std::move(windowOf)](const CardContext& context, WorkspaceCard& card,
                                                             QWidget* parent) -> QWidget* {
        auto* log = dynamic_cast<LogCardModel*>(&card.model());
        if (!log) return nullptr;
        return new LogCardView(card, *log, windowOf(context), Services{prefs, system, context.clock}, parent);
    };
}

void LogCardView::buildHeader() {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(36);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    const QFont mono = PartPaint::font(11.5, QFont::Normal, true);

    refField_ = new QLineEdit(bar);
    refField_->setFont(mono);
    refField_->setPlaceholderText(QStringLiteral("Ref"));
    refField_->setMaximumWidth(200);
    auto* suggestions = new QStringListModel(refField_);
    auto* completer = new QCompleter(suggestions, refField_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches anywhere in the name and ignores case, so typing "feat" also offers
    // "origin/Feature".
    completer->setFilterMode(Qt::MatchContains);
    refField_->setCompleter(completer);
    // The refs offered are those the window holds when the field is used.
    connect(refField_, &QLineEdit::textEdited, this, [this, suggestions] {
        // Without refs for the repository the list is set empty, so no names from an earlier edit
        // are left on offer.
        QStringList names;
        if (const auto refs = window_.refs(log_.repoID()))
            for (const GitRef& ref : *refs) names << QString::fromStdString(ref.name);
        suggestions->setStringList(names);
    });
    connect(refField_, &QLineEdit::returnPressed, this, &LogCardView::commitRef);
    FieldText::showStartWhenLeft(*refField_);
    row->addWidget(refField_);

    pathLabel_ = new QLabel(bar);
    pathLabel_->setFont(mono);
    pathLabel_->setTextFormat(Qt::PlainText);
    pathLabel_->setMinimumWidth(20);
    logCardViewGrey(pathLabel_, this);
    row->addWidget(pathLabel_, 0);
    clearPath_ = new IconButton(QStringLiteral("xmark"), QStringLiteral("All files, not just this one."), bar);
    connect(clearPath_, &IconButton::clicked, this, &LogCardView::clearPath);
    row->addWidget(clearPath_);

    search_ = new QLineEdit(bar);
    search_->setFont(mono);
    search_->setPlaceholderText(QStringLiteral("Search messages"));
    search_->setMaximumWidth(260);
    search_->setText(logCardViewText(log_.filters().q()));
    // textEdited comes from the user's typing and not from setText, so refresh can write the
    // model's value into the field without starting a search. The filter is set before searchSoon,
    // and Return can call load directly because the filter already holds the typed text.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        log_.filters().setQ(text.toStdString());
        log_.searchSoon();
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] { auto loading = log_.load(); });
    row->addWidget(search_, 1);

    author_ = new QLineEdit(bar);
    author_->setFont(mono);
    author_->setPlaceholderText(QStringLiteral("Author"));
    author_->setMaximumWidth(160);
    connect(author_, &QLineEdit::textEdited, this, [this](const QString& text) {
        log_.filters().setAuthor(text.toStdString());
        log_.searchSoon();
    });
    connect(author_, &QLineEdit::returnPressed, this, [this] { auto loading = log_.load(); });
    row->addWidget(author_, 1);
    row->addSpacing(6);
    row->addStretch(0);

    count_ = new QLabel(bar);
    count_->setFont(mono);
    logCardViewGrey(count_, this);
    row->addWidget(count_);
    graphButton_ = new IconButton(QStringLiteral("point.3.connected.trianglepath.dotted"), QString(), bar);
    connect(graphButton_, &IconButton::clicked, this, &LogCardView::toggleGraph);
    row->addWidget(graphButton_);
    reload_ = new IconButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Reload"), bar);
    connect(reload_, &IconButton::clicked, this, [this] { auto loading = log_.load(); });
    row->addWidget(reload_);

    layout()->addWidget(bar);
    rule_ = new HeaderRule(this);
    layout()->addWidget(rule_);
}

void LogCardView::buildBody() {
    // The order of the addWidget calls fixes the page numbers that refresh and bodyPage use: 0 the
    // error, 1 the empty or loading state, 2 the list with the detail. A page added in between
    // shifts those after it.
    body_ = new QStackedWidget(this);
    errorHolder_ = new QWidget(body_);
    new QVBoxLayout(errorHolder_);
    body_->addWidget(errorHolder_);

    auto* emptyPage = new QWidget(body_);
    auto* centre = new QVBoxLayout(emptyPage);
    empty_ = new QLabel(emptyPage);
    empty_->setFont(PartPaint::font(12));
    logCardViewGrey(empty_, this);
    centre->addWidget(empty_, 0, Qt::AlignCenter);
    auto* progress = new QProgressBar(emptyPage);
    // A range of 0 to 0 makes the bar show a busy state without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(60, 6);
    progress_ = progress;
    centre->addWidget(progress, 0, Qt::AlignCenter);
    body_->addWidget(emptyPage);

    auto* split = new QWidget(body_);
    auto* across = new QHBoxLayout(split);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(0);
    list_ = new QListView(split);
    // Holds because LogRowDelegate::sizeHint gives one size for all rows; a delegate with varying
    // heights would need this off.
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->viewport()->setAutoFillBackground(false);
    rows_ = new LogListModel(log_, list_);
    list_->setModel(rows_);
    // The lambdas below capture the Clock that this reference names, not the local itself, so they
    // stay valid after buildBody returns for as long as the clock lives.
    Clock& clock = services_.clock;
    delegate_ = new LogRowDelegate(
        log_, [&clock] { return clock.wallNow(); }, list_);
    list_->setItemDelegate(delegate_);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, &LogCardView::selectionFromList);
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
        openCommit(rows_->data(index, LogListModel::HashRole).toString().toStdString(), std::nullopt);
    });
    connect(list_, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position is in viewport coordinates, as indexAt and the mapping below expect. A
        // click under the last row finds no index and opens nothing, and a commit no longer listed
        // leaves the menu empty, so it is not shown.
        const QModelIndex index = list_->indexAt(at);
        if (!index.isValid()) return;
        QMenu menu(this);
        fillRowMenu(menu, rows_->data(index, LogListModel::HashRole).toString().toStdString());
        if (!menu.isEmpty()) menu.exec(list_->viewport()->mapToGlobal(at));
    });
    // The next page is asked for as the list nears its end.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // The row on the viewport's bottom pixel counts as wanted: with a height of 600 that is
        // pixel 599. If the rows end above it there is no index, and the last row is taken
        // instead, which is -1 for an empty list.
        const QModelIndex last = list_->indexAt(QPoint(0, list_->viewport()->height() - 1));
        log_.wantRow(last.isValid() ? last.row() : rows_->rowCount() - 1);
    });
    list_->installEventFilter(this);
    across->addWidget(list_, 1);
    auto* hairline = new LogCardHairline(split);
    hairline->setFixedWidth(1);
    across->addWidget(hairline);
    QPointer<LogCardView> self(this);
    detail_ = new CommitDetailView(
        log_, window_, services_.system,
        [self](const std::string& hash, const std::optional<std::string>& path) {
            if (self) self->openCommit(hash, path);
        },
        [&clock] { return clock.wallNow(); }, split);
    detail_->setFixedWidth(kDetailWidth);
    across->addWidget(detail_);
    body_->addWidget(split);
    layout()->addWidget(body_);
}

int LogCardView::bodyPage() const { return body_->currentIndex(); }

// Making the row current runs selectionFromList, so the model's selection and the detail follow
// the jump. An empty list gives -1 and is left alone.
void LogCardView::showLastRow() {
    const int last = rows_->rowCount() - 1;
    if (last < 0) return;
    list_->setCurrentIndex(rows_->index(last));
    list_->scrollToBottom();
}

bool LogCardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is removed so that End on the keypad counts too; with Shift or Alt held,
        // nothing is loaded. The event is passed on, so the list still does its own jump among the
        // rows it has, and showLastRow moves on once the last page is in.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_End && (mods == Qt::NoModifier || mods == Qt::ControlModifier) && log_.moreToLoad())
            auto toEnd = logCardViewToEnd(QPointer<LogCardView>(this), QPointer<LogCardModel>(&log_));
    }
    return QWidget::eventFilter(watched, event);
}

int LogCardView::graphColumns() const {
    const bool shows = services_.prefs.boolValue(QLatin1String(kGraphKey), true);
    // Passes null both when the graph is switched off and when the log has none, so the geometry
    // alone decides the column count for a row without a graph.
    return LogGraphGeometry::columns(shows && log_.graph() ? &*log_.graph() : nullptr);
}

void LogCardView::scheduleRefresh() { refreshOnce_.request(); }

void LogCardView::refresh() {
    // This run already shows the latest state, so a request still waiting would only repeat it.
    refreshOnce_.cancel();
    const bool shows = services_.prefs.boolValue(QLatin1String(kGraphKey), true);
    const bool hasGraph = log_.graph().has_value();
    pathLabel_->setVisible(log_.filters().path().has_value());
    clearPath_->setVisible(log_.filters().path().has_value());
    if (log_.filters().path()) {
        const QString path = logCardViewText(*log_.filters().path());
        // Cut on the left, so the file name at the end of a long path stays readable. The tooltip
        // has the full path, escaped because tooltips detect rich text and could read angle
        // brackets in a name as markup.
        pathLabel_->setText(pathLabel_->fontMetrics().elidedText(path, Qt::ElideLeft, 240));
        pathLabel_->setToolTip(path.toHtmlEscaped());
    }
    // Written only when different, because setText moves the cursor to the end and would disturb
    // someone typing in the middle. The ref field is not touched here: it holds text not yet
    // committed, and showEvent fills it.
    if (search_->text() != logCardViewText(log_.filters().q())) search_->setText(logCardViewText(log_.filters().q()));
    if (author_->text() != logCardViewText(log_.filters().author()))
        author_->setText(logCardViewText(log_.filters().author()));
    // A known total is shown as exact. Otherwise the count is of the commits read so far, with a
    // flag for more: 200 read and more to come passes 200 and true.
    if (log_.total()) count_->setText(LogTexts::count(*log_.total(), false));
    else count_->setText(LogTexts::count(static_cast<std::int64_t>(log_.commits().size()), log_.moreToLoad()));
    graphButton_->setHelp(LogTexts::graphHelp(hasGraph, shows, log_.filters().unfiltered()));
    graphButton_->setTint(hasGraph && shows ? std::optional(PaletteRole::Accent) : std::nullopt);
    graphButton_->setEnabled(hasGraph);
    // The rule is busy only over rows already there; a first load shows the progress bar on the
    // empty page instead.
    rule_->setLoading(log_.loading() && !log_.commits().empty());

    // The error is tested first, so it hides rows that were read before it. Its box is built anew
    // on each refresh with an error, and the last one stays behind on its hidden page after the
    // error clears.
    if (log_.error()) {
        if (errorBox_) errorBox_->deleteLater();
        errorBox_ = new ErrorBox(*log_.error(), std::nullopt, errorHolder_);
        errorHolder_->layout()->addWidget(errorBox_);
        body_->setCurrentIndex(0);
    } else if (log_.commits().empty()) {
        // While loading the text is empty, so the card does not claim there are no commits before
        // the answer is in.
        emptyText_ = log_.loading() ? QString() : LogTexts::empty(log_.filters().q(), log_.filters().author());
        empty_->setText(emptyText_);
        empty_->setVisible(!log_.loading());
        progress_->setVisible(log_.loading());
        body_->setCurrentIndex(1);
    } else {
        body_->setCurrentIndex(2);
    }
    const int columns = graphColumns();
    // A repaint is enough: the row size does not depend on the columns, so the list needs no new
    // layout.
    if (columns != delegate_->columns()) {
        delegate_->setColumns(columns);
        list_->viewport()->update();
    }
    syncSelectionToList();
}

// Finds the row of the selected hash and makes it current. A hash without a row, or a row the list
// does not have, clears the list's selection but not the model's, since selectionFromList ignores
// an invalid index; the row is selected again by a later refresh that finds it. The selection
// model signals synchronously, so without syncing_ this change would be written back as if the
// user had made it.
void LogCardView::syncSelectionToList() {
    if (syncing_) return;
    const auto row = log_.selection().selected() ? log_.row(*log_.selection().selected()) : std::nullopt;
    const QModelIndex wanted = row && *row < rows_->rowCount() ? rows_->index(static_cast<int>(*row)) : QModelIndex();
    if (list_->currentIndex() == wanted) return;
    syncing_ = true;
    if (wanted.isValid()) list_->selectionModel()->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect);
    else list_->selectionModel()->clear();
    syncing_ = false;
}

void LogCardView::selectionFromList() {
    if (syncing_) return;
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) return;
    log_.selection().setSelected(rows_->data(current, LogListModel::HashRole).toString().toStdString());
}

void LogCardView::commitRef() {
    const QString typed = refField_->text();
    // Trims spaces and tabs by hand: for "  main\t" start stops at 2 and end at 6, leaving the
    // four characters "main". A blank field ends with both equal and yields an empty ref, which is
    // ignored, as is the ref already in use, so Return without a change does not reload.
    int start = 0;
    int end = typed.size();
    while (start < end && (typed[start] == u' ' || typed[start] == u'\t')) ++start;
    while (end > start && (typed[end - 1] == u' ' || typed[end - 1] == u'\t')) --end;
    const std::string ref = typed.mid(start, end - start).toStdString();
    if (ref.empty() || ref == log_.filters().ref()) return;
    log_.filters().setRef(ref);
    auto loading = log_.load();
}

void LogCardView::clearPath() {
    log_.filters().setPath(std::nullopt);
    auto loading = log_.load();
}

void LogCardView::toggleGraph() {
    if (!log_.graph()) return;
    Prefs& prefs = services_.prefs;
    // Only the preference is written; the refresh comes back through Prefs::changed. An unset key
    // counts as on, here as in refresh and graphColumns, so the first switch turns the graph off.
    prefs.setBool(QLatin1String(kGraphKey), !prefs.boolValue(QLatin1String(kGraphKey), true));
}

void LogCardView::openCommit(const std::string& hash, const std::optional<std::string>& path) {
    if (!window_.openCommit) return;
    std::optional<std::string> subject;
    // The list is asked first, then the selection's detail, which can still know a commit that the
    // list no longer holds. If neither does, the label is made without a subject.
    if (const GitCommit* commit = log_.commit(hash)) subject = commit->subject;
    else if (const GitCommitDetail* detail = log_.selection().detailOf(hash)) subject = detail->commit.subject;
    window_.openCommit(log_.repoID(), hash, path, card_, LogTexts::originLabel(hash, subject));
}

void LogCardView::fillRowMenu(QMenu& menu, const std::string& hash) {
    const GitCommit* found = log_.commit(hash);
    if (!found) return;
    // Copied, because the menu runs its own event loop while open, and a reload in that time could
    // leave the model's pointer dangling.
    const GitCommit commit = *found;
    QPointer<LogCardView> self(this);
    menu.addAction(QStringLiteral("Open Commit"), this, [self, hash] {
        if (self) self->openCommit(hash, std::nullopt);
    });
    SystemActions& system = services_.system;
    menu.addAction(QStringLiteral("Copy Hash"), this,
                   [&system, text = logCardViewText(commit.hash)] { system.copyText(text); });
    menu.addAction(QStringLiteral("Copy Subject"), this,
                   [&system, text = logCardViewText(commit.subject)] { system.copyText(text); });
    if (window_.mayWriteGit() && window_.askPick) {
        menu.addSeparator();
        PickButtons::addTo(menu, window_, log_, commit);
    }
}

void LogCardView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A card restored with the workspace loads once it is first shown.
    if (!log_.wasLoaded() && window_.startLoad) window_.startLoad(log_);
    FieldText::show(*refField_, logCardViewText(log_.filters().ref()));
    // The selected row in the middle, once the list has laid out.
    QPointer<LogCardView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        const QModelIndex current = self->list_->currentIndex();
        // Row 0 is left out, as there is nothing above it that could bring it to the middle.
        if (current.isValid() && current.row() > 0) self->list_->scrollTo(current, QAbstractItemView::PositionAtCenter);
    });
    restartStatus();
}

void LogCardView::restartStatus() {
    // The pick entries read the status of the checkout the log's repository uses.
    if (!window_.mayWriteGit() || !window_.loadStatus) {
        // Forgetting the checkout makes the status load again if writing Git is allowed later.
        statusFor_.reset();
        return;
    }
    const std::string checkout = window_.statusCheckout(log_.repoID());
    // showEvent calls this on each showing, so a checkout already asked for is skipped. It is
    // noted before the load starts, so a call arriving during the load does not start a second
    // one.
    if (statusFor_ == checkout) return;
    statusFor_ = checkout;
    auto loading = window_.loadStatus(checkout);
}

}  // namespace tolvan::ui
