/*
 * Shows one query card as a toolbar, an SQL editor and a result area, and keeps them in step with
 * the card's model. Presses and edits go to the model, long steps as tasks; the model answers with
 * signals, and the refresh methods read its state afresh, so they can be called repeatedly. The
 * model is held weakly and checked before use, also after a menu or a task's start. The
 * constructor builds all parts before the first refresh, because the refresh methods use the
 * header, the results and the toolbar's widgets.
 */
#include "TolvanUI/views/query/QueryCardView.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryCardTexts.h"
#include "TolvanUI/models/query/QueryExplain.h"
#include "TolvanUI/models/query/QueryExport.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/QueryLibrary.h"
#include "TolvanUI/models/scope/SchemaReads.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/views/deck/CardRule.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/commands/CommandKeys.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/grid/GridEditBar.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/query/ExplainView.h"
#include "TolvanUI/views/query/PlaceholderSheet.h"
#include "TolvanUI/views/query/QueryCardBars.h"
#include "TolvanUI/views/query/QueryCardLibrary.h"
#include "TolvanUI/views/query/QueryResultArea.h"
#include "TolvanUI/views/theme/AccessBadge.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/EnvironmentDot.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// An empty key text becomes no value, so the button is told there is no key instead of being given
// a blank one.
std::optional<QString> queryCardKeyText(std::string_view commandId) {
    const QString text = KeyText::command(commandId);
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// An unknown connection is muted, not green, so it doesn't look like a known environment. Green
// covers every environment other than production and staging.
PaletteRole queryCardEnvironmentRole(const DBConnection* connection) {
    if (!connection) return PaletteRole::Muted;
    switch (connection->environment) {
        case DBEnvironment::Production: return PaletteRole::Red;
        case DBEnvironment::Staging: return PaletteRole::Amber;
        default: return PaletteRole::Green;
    }
}

// The step is moved into the task's body, so it doesn't depend on the caller's stack. The model is
// checked when the body runs, not when the task is requested; if it has gone by then, the task
// ends without doing anything.
void queryCardRun(QPointer<QueryCardModel> model, std::function<QCoro::Task<>(QueryCardModel&)> step) {
    auto body = [model, step = std::move(step)](CancelToken) -> QCoro::Task<> {
        if (model) co_await step(*model);
    };
    TaskHandle<>::start(std::move(body));
}

}  // namespace

QueryCardView::QueryCardView(const CardContext& context, WorkspaceCard& card, QueryCardModel& query, Services services,
                             QWidget* parent)
    : QWidget(parent), context_(context), cardId_(card.id()), query_(&query), services_(std::move(services)) {
    library_ = new QueryCardLibrary(context_, query, services_.clock, services_.prefs, *this,
                                    [this] { setTab(ResultTab::Results); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar(layout);
    buildEditor(layout);
    layout->addWidget(new CardRule(this));
    buildResults(layout);

    connect(&query, &QueryCardModel::sqlChanged, this, [this] {
        // The model's text is the one that counts: the editor is set from it on every change,
        // whether the SQL was typed here or put there by a snippet.
        if (query_) editor_->setText(query_->text().sql());
        refreshControls();
        results_->bars()->refresh();  // an edited statement can no longer apply its preview
    });
    connect(&query, &QueryCardModel::resultChanged, this, [this] {
        refreshControls();
        refreshResults();
    });
    for (auto signal : {&QueryCardModel::pendingChanged, &QueryCardModel::loadingTailChanged})
        connect(&query, signal, this, [this] {
            refreshControls();
            refreshResults();
        });
    connect(&query.copyNote(), &TimedNote::changed, this, [this] { refreshHeader(); });
    connect(&query, &QueryCardModel::askingChanged, this, [this] { refreshAsking(); });
    connect(&query, &QueryCardModel::gridChanged, this, [this] {
        refreshResults();
        results_->refreshGrid();
    });
    // Another connection: its name, badge, run words, colouring and
    // completion. Its access is where the new connection starts; the card
    // reset its grid editor itself.
    connect(&query, &QueryCardModel::connectionChanged, this, [this] {
        if (!query_) return;
        // Without this, the next scopeChanged would compare the new connection's access with the
        // old connection's, and accessChanged() would report a change that was only a switch.
        lastAccess_ = int(currentAccess());
        refreshConnection();
        refreshEditorSchema();
        refreshControls();
        refreshResults();
    });
    // Becoming active or inactive changes which shortcuts this card holds, so the controls are
    // refreshed even though the query itself is the same.
    connect(&context_.cards.workspace(), &OpenCards::activeIdChanged, this, [this] { refreshControls(); });
    connect(&context_.schemas, &SchemaReads::schemasChanged, this, [this] {
        refreshConnection();
        refreshEditorSchema();
    });
    // The window's connections changed: the label, the badge, the run
    // button's words and, one turn later, the grid editor's access.
    connect(&context_.scope, &ProjectScope::scopeChanged, this, [this] {
        refreshConnection();
        refreshEditorSchema();
        refreshControls();
        // The view is the timer's context, so the call is dropped if the view is destroyed before
        // that turn comes.
        QTimer::singleShot(0, this, [this] { accessChanged(); });
    });
    connect(&services_.prefs, &Prefs::changed, this, [this](const QString& key) {
        // Prefs reports every key through one signal; anything but the font's family or size is
        // ignored here.
        if (key != QLatin1String(EditorFontChoices::kFamilyKey) && key != QLatin1String(EditorFontChoices::kSizeKey))
            return;
        const EditorFontChoices font = EditorFontChoices::current(services_.prefs);
        editor_->setEditorFont(font);
        results_->grid()->setEditorFont(font);
    });

    // Both are set before the first refreshes, so the connection the card starts with doesn't
    // count as a switch in refreshConnection() or as a change in accessChanged().
    lastAccess_ = int(query.connection().access());
    lastConnection_ = query.connection().id();
    refreshConnection();
    refreshControls();
    refreshResults();
    refreshAsking();
}

PlaceholderSheet* QueryCardView::placeholderSheet() const { return sheet_; }

void QueryCardView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The tones of the texts are the palette's, light or dark. A palette
    // reaches this view before its children, whose own palettes tell a tone
    // which look it is for: they are toned once it has reached them all.
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(
            this, [this] { refreshResults(); }, Qt::QueuedConnection);
}

QueryCardView::~QueryCardView() {
    // The sheet is a child of the window and not of this view, so it would stay open after the
    // card is gone if it weren't deleted here.
    if (sheet_) sheet_->deleteLater();
}

// The returned function keeps references to prefs and system, so both must outlive it and the
// views it makes. For a card whose model isn't a query model it returns null and builds nothing.
std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> QueryCardView::contentFactory(
    Prefs& prefs, SystemActions& system, std::function<bool(const QWidget*)> panelOpen) {
    return [&prefs, &system, panelOpen](const CardContext& context, WorkspaceCard& card, QWidget* parent) -> QWidget* {
        auto* query = dynamic_cast<QueryCardModel*>(&card.model());
        if (!query) return nullptr;
        return new QueryCardView(context, card, *query, Services{prefs, system, context.clock, panelOpen}, parent);
    };
}

SQLEditor* QueryCardView::makeEditor(QWidget* parent) { return new SQLEditor(parent); }

void QueryCardView::buildToolbar(QBoxLayout* layout) {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(36);
    toolbar_ = new QHBoxLayout(bar);
    toolbar_->setContentsMargins(10, 0, 10, 0);
    toolbar_->setSpacing(8);
    connection_ = new PartButton(QString(), PartButton::Look::Neutral, bar);
    connection_->setToolTip(QStringLiteral("Connection: Switching keeps the SQL and clears the result."));
    QFont mono = connection_->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    connection_->setFont(mono);
    connect(connection_, &QAbstractButton::clicked, this, [this] {
        if (!query_) return;
        // Every connection of the project; the card's own one is checked.
        QMenu menu(this);
        for (const DBConnection& connection : context_.scope.connections()) {
            const bool own = connection.id == query_->connection().id();
            QString title = QString::fromStdString(connection.name);
            if (!own && connection.environment == DBEnvironment::Production) title += QStringLiteral("  · Production");
            QAction* action = menu.addAction(title);
            action->setCheckable(true);
            action->setChecked(own);
            action->setData(QString::fromStdString(connection.id));
        }
        // exec() returns null when the menu is dismissed. It also runs an event loop, during which
        // the model can go away, hence the second check of query_ below. Choosing the card's own
        // connection is passed on like any other choice.
        const QAction* chosen = menu.exec(connection_->mapToGlobal(QPoint(0, connection_->height())));
        // The card asks over staged grid edits before it moves; that question
        // comes once the menu is gone.
        if (chosen && query_) query_->switchConnection(chosen->data().toString().toStdString());
    });
    toolbar_->addWidget(connection_);
    toolbar_->addStretch(1);
    history_ = new PartButton(QStringLiteral("History"), PartButton::Look::Neutral, bar);
    connect(history_, &QAbstractButton::clicked, this, [this] { library_->toggleHistory(history_); });
    toolbar_->addWidget(history_);
    snippets_ = new PartButton(QStringLiteral("Snippets"), PartButton::Look::Neutral, bar);
    connect(snippets_, &QAbstractButton::clicked, this, [this] { library_->showSnippets(snippets_); });
    toolbar_->addWidget(snippets_);
    runProgress_ = new QProgressBar(bar);
    // An empty range makes the bar a busy indicator, since a run's progress isn't known as a
    // fraction.
    runProgress_->setRange(0, 0);
    runProgress_->setTextVisible(false);
    runProgress_->setFixedSize(40, 6);
    toolbar_->addWidget(runProgress_);
    cancel_ = new BarButton(QStringLiteral("Cancel"), queryCardKeyText("sql.cancel"), false, std::nullopt, bar);
    connect(cancel_, &QAbstractButton::clicked, this, [this] { cancelPressed(); });
    toolbar_->addWidget(cancel_);
    run_ = new BarButton(QStringLiteral("Run"), queryCardKeyText("sql.run"), true, std::nullopt, bar);
    connect(run_, &QAbstractButton::clicked, this, [this] { runPressed(); });
    toolbar_->addWidget(run_);
    layout->addWidget(bar);

    // The keys stay with the window and act only while set: the run key for
    // the active card with no panel open and some SQL, Cancel while running.
    runKey_ = new QAction(this);
    runKey_->setShortcutContext(Qt::WindowShortcut);
    addAction(runKey_);
    connect(runKey_, &QAction::triggered, this, [this] {
        // The shortcut stays set while a panel is open or the SQL is blank, because
        // refreshControls() looks only at whether the card is active. The full rules are therefore
        // checked at the moment of the press.
        if (runKeyLive()) runPressed();
    });
    cancelKey_ = new QAction(this);
    cancelKey_->setShortcutContext(Qt::WindowShortcut);
    addAction(cancelKey_);
    connect(cancelKey_, &QAction::triggered, this, [this] {
        if (query_ && query_->isRunning() && isActive()) cancelPressed();
    });
    // The history key opens and closes the History button's list, wherever
    // the focus is in the card (its editor, its grid).
    historyKey_ = new QAction(this);
    historyKey_->setShortcutContext(Qt::WindowShortcut);
    addAction(historyKey_);
    connect(historyKey_, &QAction::triggered, this, [this] {
        if (!query_ || !isActive()) return;
        // panelOpen is optional, and calling an empty std::function would throw, so it is tested
        // first.
        if (services_.panelOpen && services_.panelOpen(this)) return;
        library_->toggleHistory(history_);
    });
}

void QueryCardView::buildEditor(QBoxLayout* layout) {
    editor_ = makeEditor(this);
    editor_->setFixedHeight(110);
    editor_->setEditorFont(EditorFontChoices::current(services_.prefs));
    editor_->setMarksStatement(true);
    editor_->setDialect(query_->connection().dialect());
    editor_->setCaret(&query_->caret());
    editor_->setText(query_->text().sql());
    // A request made before this view was built was carried out by the caret.
    if (const auto& request = query_->text().selectRequest()) editor_->skipSelect(int(request->id));
    layout->addWidget(editor_);
    // A caret request waiting from before (a new card asking for the keys).
    editor_->applyPendingMove();
    // These are connected only after the text is set and the waiting move applied, so nothing the
    // set-up does to the editor is written back to the model.
    connect(editor_, &SQLEditor::textEdited, this, [this](const QString& text) {
        if (query_) query_->text().setSql(text);
    });
    // The caret is written without a redraw: the model keeps it unobserved.
    connect(editor_, &SQLEditor::selectionMoved, this, [this](qsizetype start, qsizetype end) {
        if (!query_) return;
        // A selection made backwards has its start after its end. With start 12 and end 5 the
        // range is location 5, length 7; a bare caret at 5 gives length 0. Taking the smaller one
        // first also keeps the unsigned subtraction from wrapping.
        const auto from = std::size_t(std::min(start, end));
        query_->text().setSelection(SQLRange{from, std::size_t(std::max(start, end)) - from});
    });
    // The editor keeps the run key for itself; it runs under the same rules
    // as the window's key.
    connect(editor_, &SQLEditor::runRequested, this, [this] {
        if (runKeyLive()) runPressed();
    });
    connect(query_, &QueryCardModel::selectRequestChanged, this, [this] { applySelectRequest(); });
    refreshEditorSchema();
}

// The request's id goes along with its range. It is the same id buildEditor() hands to
// skipSelect(), which is how the editor can tell a request already carried out from a new one.
void QueryCardView::applySelectRequest() {
    if (!query_) return;
    const auto& request = query_->text().selectRequest();
    if (!request) return;
    editor_->select(SQLEditor::SelectRequest{int(request->id), qsizetype(request->range.location),
                                             qsizetype(request->range.length)});
}

void QueryCardView::refreshEditorSchema() {
    if (!query_ || !editor_) return;
    SchemaReads& schemas = context_.schemas;
    editor_->setDialect(query_->connection().dialect());
    editor_->setIdentifiers(schemas.schemaIdentifiers(query_->connection().id()));
    // The editor completes from its own copy: the window may replace its
    // schema while a completion reads it.
    const DBSchema* schema = schemas.schema(query_->connection().id());
    // A full copy is made on every call, so this belongs on changes of schema, scope or connection
    // and not on each edit. With no schema loaded the editor gets null, which also drops the one
    // of the previous connection.
    editor_->setSchema(schema ? std::make_shared<const DBSchema>(*schema) : nullptr);
}

// Rebuilds the connection's button text, dot and badge. The connection may be missing from the
// window's list; then the id stands in for the name, the dot is muted and the badge says
// read-only, so nothing claims more access than is known.
void QueryCardView::refreshConnection() {
    if (!query_) return;
    const DBConnection* connection = context_.schemas.connection(query_->connection().id());
    // Room on the left for the environment's dot.
    connection_->setText(QStringLiteral("   ") + (connection ? QString::fromStdString(connection->name)
                                                             : QString::fromStdString(query_->connection().id())));
    // The dot is found again as a child of the button, so the old one is deleted at once;
    // otherwise dots would pile up on each other and findChild() could return a stale one.
    if (QWidget* old = connection_->findChild<EnvironmentDot*>()) delete old;
    auto* dot = new EnvironmentDot(queryCardEnvironmentRole(connection), 6, connection_);
    // Centres the 6 pixel dot in the button's preferred height: at a height of 30 it sits 12 from
    // the top.
    dot->move(8, (connection_->sizeHint().height() - 6) / 2);
    dot->show();
    connection_->setContentsMargins(10, 0, 0, 0);
    // The badge is replaced as a whole. Deletion waits for the event loop, so the old badge is
    // hidden first and can't show beside the new one.
    if (badge_) {
        toolbar_->removeWidget(badge_);
        badge_->hide();
        badge_->deleteLater();
    }
    const DBSchema* schema = context_.schemas.schema(query_->connection().id());
    badge_ = new AccessBadge(connection ? connection->access : DBAccess::ReadOnly,
                             connection && connection->environment == DBEnvironment::Production,
                             schema ? schema->serverAccess : std::nullopt, false,
                             connection ? connection->kind : DBKind::postgres(), connection_->parentWidget());
    // Position 1 lies between the connection button and the stretch. Widgets added to the toolbar
    // before the stretch would shift it.
    toolbar_->insertWidget(1, badge_);
    // Only a different connection can take the Explain tab away, and only when its dialect isn't
    // Postgres. setTab() uses the header and the results, so this branch must not be reached
    // before buildResults() has run; the constructor sees to that by setting lastConnection_
    // first.
    if (lastConnection_ != query_->connection().id()) {
        lastConnection_ = query_->connection().id();
        if (!postgres()) setTab(ResultTab::Results);
    }
}

bool QueryCardView::isActive() const {
    const auto& active = context_.cards.workspace().activeId();
    return active && *active == cardId_;
}

// The shared rule for the window's run key and the editor's own: the card is active, no panel is
// open, the SQL isn't blank and nothing is running. The Run button doesn't ask this; it is hidden
// during a run and disabled for blank SQL instead.
bool QueryCardView::runKeyLive() const {
    if (!query_ || !isActive()) return false;
    if (services_.panelOpen && services_.panelOpen(this)) return false;
    return !query_->text().sql().trimmed().isEmpty() && !query_->isRunning();
}

void QueryCardView::refreshControls() {
    if (!query_) return;
    const bool running = query_->isRunning();
    runProgress_->setVisible(running);
    cancel_->setVisible(running);
    run_->setVisible(!running);
    const bool canApply = query_->runs().canApply();
    const DBConnection* connection = context_.schemas.connection(query_->connection().id());
    const DBAccess access = connection ? connection->access : DBAccess::ReadOnly;
    const QString title = QueryCardTexts::runTitle(canApply, access);
    const std::optional<QString> help = QueryCardTexts::runHelp(canApply, access);
    // The help text is compared as well as the title, since the two can change separately.
    // runHelp_ remembers what the present button was made with; without the comparison a new
    // button would be built on every edit.
    if (run_->title() != title || runHelp_ != help) {
        runHelp_ = help;
        // A bar button's words are fixed: a new title is a new button.
        auto* fresh = new BarButton(title, queryCardKeyText("sql.run"), true, help, run_->parentWidget());
        connect(fresh, &QAbstractButton::clicked, this, [this] { runPressed(); });
        // replaceWidget() hands back the old layout item, which the caller owns, so it is deleted
        // here. That frees only the item; the button itself goes through deleteLater(), which
        // keeps it alive for a click still being delivered.
        delete toolbar_->replaceWidget(run_, fresh);
        run_->deleteLater();
        run_ = fresh;
        // The visibility set above went to the button just replaced, so the new one needs it too,
        // or Run could appear beside Cancel.
        run_->setVisible(!running);
    }
    // SQL made only of spaces or line breaks counts as empty, the same test as in runPressed() and
    // runKeyLive().
    run_->setEnabled(!query_->text().sql().trimmed().isEmpty());
    const bool active = isActive();
    // An inactive card gives up its keys. Cards in one window would otherwise hold the same window
    // shortcut, and Qt triggers none of the actions when a shortcut is ambiguous. Cancel's key is
    // held only during a run, leaving it free for other uses the rest of the time.
    runKey_->setShortcuts(active ? commandKeySequences("sql.run") : QList<QKeySequence>());
    cancelKey_->setShortcuts(active && running ? commandKeySequences("sql.cancel") : QList<QKeySequence>());
    historyKey_->setShortcuts(active ? commandKeySequences("sql.history") : QList<QKeySequence>());
    if (results_) results_->editBar()->setActive(active);
}

// The button, the window's key and the editor's key all end here. Whatever title the button shows,
// the same runStatement() is started. The results tab comes forward first, so a run started from
// the Explain tab doesn't finish out of sight.
void QueryCardView::runPressed() {
    if (!query_ || query_->text().sql().trimmed().isEmpty()) return;
    setTab(ResultTab::Results);
    queryCardRun(query_, [](QueryCardModel& m) { return m.runs().runStatement(); });
}

void QueryCardView::cancelPressed() {
    if (query_) query_->runs().cancel();
}

void QueryCardView::buildResults(QBoxLayout* layout) {
    // The rule is made before the header, which takes it as an argument, but is added to the
    // layout after it so that it lies beneath.
    auto* rule = new CardRule(this);
    QPointer<QueryCardView> self(this);
    // The header's callbacks hold the view weakly and look up results_ only when called, which is
    // why the header can be made before the result area exists.
    header_ = new QueryResultHeader({context_.window, context_.reporter, context_.scope}, *query_, services_.system,
                                    {[self](ResultTab tab) {
                                         if (self) self->setTab(tab);
                                     },
                                     [self] {
                                         if (self) self->explainPressed();
                                     },
                                     [self](bool markdown) {
                                         if (self) self->results_->copyWholeGrid(markdown);
                                     }},
                                    rule, this);
    layout->addWidget(header_);
    layout->addWidget(rule);
    results_ =
        new QueryResultArea({context_.compose, context_.scope, context_.cards, context_.openers, context_.schemas},
                            cardId_, *query_, {services_.prefs, services_.system, services_.clock}, this);
    layout->addWidget(results_, 1);

    connect(&query_->exports(), &QueryExport::exportingChanged, this, [this] { refreshHeader(); });
    connect(&query_->explain(), &QueryExplain::changed, this, [this] {
        refreshHeader();
        // The explain view is refreshed only while shown. Coming back to the tab goes through
        // setTab() and refreshResults(), which passes the shown tab to the result area.
        if (shownTab() == ResultTab::Explain) results_->explainView()->refresh();
    });
}

bool QueryCardView::postgres() const {
    return query_ && query_->connection().dialect().family == SQLDialect::Family::Postgres;
}

void QueryCardView::setTab(ResultTab tab) {
    if (tab == ResultTab::Explain && !postgres()) tab = ResultTab::Results;
    // Worked out before tab_ is overwritten: going from Results to Explain gives true, pressing
    // Explain while on it gives false. A request for Explain on another dialect has already become
    // Results and gives false too.
    const bool chosen = tab == ResultTab::Explain && tab_ != ResultTab::Explain;
    tab_ = tab;
    header_->selectTab(tab);
    refreshResults();
    // The tab explains by itself only the first time, with nothing to show:
    // not over a plan, not while one runs, not again after a failure (Rerun does).
    const QueryExplain* explain = query_ ? &query_->explain() : nullptr;
    if (chosen && explain && !explain->plan() && !explain->running() && !explain->error()) explainPressed();
}

void QueryCardView::explainPressed() {
    QPointer<QueryCardModel> weak = query_;
    if (!weak) return;
    TaskHandle<>::start([weak](CancelToken) -> QCoro::Task<> {
        if (weak) co_await weak->runs().explainStatement();
    });
}

// tab_ is what was last chosen, this is what may be shown. After a switch away from Postgres, tab_
// can still say Explain until refreshConnection() resets it; a refresh in between gets Results
// from here.
QueryCardView::ResultTab QueryCardView::shownTab() const {
    return postgres() && tab_ == ResultTab::Explain ? ResultTab::Explain : ResultTab::Results;
}

void QueryCardView::refreshHeader() {
    if (query_) header_->refresh(shownTab(), postgres());
}

void QueryCardView::refreshResults() {
    if (!query_) return;
    refreshHeader();
    results_->refresh(shownTab());
}

// The sheet follows the model's question: it opens for a new one and closes
// once the question is answered or dropped.
void QueryCardView::refreshAsking() {
    if (!query_) return;
    const auto& asking = query_->runs().asking();
    // shownAsk_ is set whenever a sheet is opened, so it has a value while sheet_ does. If
    // question A is shown and B is asked, the ids differ: A's sheet closes and B's opens below. If
    // A is reported again, neither branch acts and the values being typed stay.
    if (sheet_ && (!asking || asking->id != *shownAsk_)) {
        sheet_->close();
        sheet_->deleteLater();
        sheet_ = nullptr;
        shownAsk_.reset();
    }
    if (!asking || sheet_) return;
    shownAsk_ = asking->id;
    QPointer<QueryCardModel> weak = query_;
    QueryLibrary* library = &context_.library;
    auto run = [weak, library](const PlaceholderAsk& ask, const PlaceholderSheet::Values& values) {
        if (!weak) return;
        // The values are remembered before the id is checked, so what was typed is offered again
        // next time even when the answer comes too late to run.
        library->rememberValues(values);
        // Only the question still asked runs; an older sheet's answer is dropped.
        if (!weak->runs().asking() || weak->runs().asking()->id != ask.id) return;
        queryCardRun(weak, [ask, values](QueryCardModel& m) { return m.runs().runWithValues(ask, values); });
    };
    const Uuid id = asking->id;
    // The id is kept by value, so cancelling drops only the question this sheet was opened for and
    // not a newer one.
    auto cancel = [weak, id] {
        if (weak) weak->runs().dropAsking(id);
    };
    sheet_ =
        new PlaceholderSheet(*asking, library->valuesFor(asking->names), EditorFontChoices::current(services_.prefs),
                             std::move(run), std::move(cancel), window());
    sheet_->open();
}

// A connection that isn't found counts as read-only, the same fallback the badge and the run
// button's words use.
DBAccess QueryCardView::currentAccess() const {
    const DBConnection* connection = query_ ? context_.schemas.connection(query_->connection().id()) : nullptr;
    return connection ? connection->access : DBAccess::ReadOnly;
}

void QueryCardView::accessChanged() {
    if (!query_) return;
    const DBAccess access = currentAccess();
    // scopeChanged also fires for other changes, such as a new name. If the access is still the
    // same, the model hears nothing.
    if (lastAccess_ && *lastAccess_ == int(access)) return;  // only a change is reported
    // Stored before the model is told, so a call that comes back here during the report finds no
    // further change.
    lastAccess_ = int(access);
    query_->accessChanged(access);
}

}  // namespace tolvan::ui
