/*
 * Opens the history popover, the Snippets menu and the snippet sheet for one query card, and turns
 * what is picked there into calls on the card's model. The model is held weakly, and the callbacks
 * check it again because it may go while a panel or menu is open. A snippet to run is first
 * appended to the card's text, then the results tab comes forward, and only then does a task start
 * the run. Pinning a past run and saving the current statement both end in the same sheet.
 */
#include "TolvanUI/views/query/QueryCardLibrary.h"

#include <QWidget>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/cards/CardText.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/QueryLibrary.h"
#include "TolvanUI/models/scope/SchemaReads.h"
#include "TolvanUI/views/query/HistoryPanel.h"
#include "TolvanUI/views/query/SnippetEditor.h"
#include "TolvanUI/views/query/SnippetMenu.h"

namespace tolvan::ui {

QueryCardLibrary::QueryCardLibrary(const CardContext& context, QueryCardModel& query, Clock& clock, Prefs& prefs,
                                   QWidget& card, std::function<void()> showResults)
    : QObject(&card),
      context_(context),
      query_(&query),
      clock_(clock),
      prefs_(prefs),
      card_(card),
      showResults_(std::move(showResults)) {}

QueryCardLibrary::~QueryCardLibrary() = default;

// historyPanel_ doubles as the open flag: while it is set, a second press only hides the popover,
// and the callback passed to the panel clears it.
void QueryCardLibrary::toggleHistory(QWidget* anchor) {
    if (historyPanel_) {
        historyPanel_->hide();
        return;
    }
    if (!query_) return;
    QPointer<QueryCardModel> query(query_);
    auto choose = [this, query](const HistoryEntry& entry, bool run) {
        if (historyPanel_) historyPanel_->hide();
        if (!query) return;
        const DBConnection* ran = context_.schemas.connection(entry.connection);
        // A connection that can't be found any more is shown by its id instead of its name.
        HistoryPanelState::applyChoice(*query, entry, run, ran ? ran->name : entry.connection);
    };
    auto pin = [this](const HistoryEntry& entry) {
        if (historyPanel_) historyPanel_->hide();
        // The draft's flag is true for a snippet made here or from the current text, and false
        // when an existing one is edited.
        editSnippet(SnippetDraft{Snippet{"", entry.firstLine(), entry.connection, entry.sql}, true});
    };
    historyPanel_ = new HistoryPanel(
        context_.library, context_.schemas, clock_, prefs_, query_->connection().id(), choose, pin,
        [self = QPointer(this)] {
            if (self) self->historyPanel_ = nullptr;
        },
        &card_);
    historyPanel_->popUnder(anchor);
}

void QueryCardLibrary::editSnippet(SnippetDraft draft) {
    // open() returns at once, so the sheet outlives this call and frees itself when closed.
    auto* sheet = new SnippetEditor(context_, prefs_, std::move(draft), card_.window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void QueryCardLibrary::showSnippets(QWidget* anchor) {
    if (!query_) return;
    QPointer<QueryCardModel> query(query_);
    SnippetMenu::Actions actions;
    actions.run = [this, query](const Snippet& s) {
        if (!query) return;
        query->text().appendStatement(QString::fromStdString(s.sql));
        showResults_();
        TaskHandle<>::start([query](CancelToken) -> QCoro::Task<> {
            if (query) co_await query->runs().runStatement();
        });
    };
    actions.insert = [query](const Snippet& s) {
        if (query) query->text().appendStatement(QString::fromStdString(s.sql));
    };
    actions.edit = [this](const Snippet& s) { editSnippet(SnippetDraft{s, false}); };
    actions.fromCurrent = [this, query] {
        if (!query) return;
        const QString text = query->text().statementUnderCursor().value_or(query->text().sql());
        const QString name = CardText::firstLine(text, QStringLiteral("snippet"), 40);
        editSnippet(SnippetDraft{Snippet{"", name.toStdString(), query->connection().id(), text.toStdString()}, true});
    };
    actions.hasCurrent = [query] { return query && !query->text().sql().trimmed().isEmpty(); };
    SnippetMenu menu(context_.library, query_->connection().id(), std::move(actions), &card_);
    // exec() below blocks in its own event loop until the menu closes, so the loading has to start
    // before it.
    TaskHandle<>::start([library = QPointer(&context_.library)](CancelToken) -> QCoro::Task<> {
        if (library) co_await library->ensureSnippets();
    });
    menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

}  // namespace tolvan::ui
