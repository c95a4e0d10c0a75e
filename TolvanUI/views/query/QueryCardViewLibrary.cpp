/*
 * Turns a picked run or snippet into text in the card's editor, a run, or a draft for the snippet
 * sheet. The callbacks check a weak pointer to the model before they use it, as it may be gone
 * when they fire. Pinning a run, editing a snippet and saving the current statement all end in
 * editSnippet.
 */
#include "TolvanUI/views/query/QueryCardView.h"

// The card's ways into the window's SQL library: the history popover, the
// Snippets menu and the snippet sheet.

#include <QPointer>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/app/CardContext.h"
#include "TolvanUI/models/cards/CardText.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/query/HistoryPanel.h"
#include "TolvanUI/views/query/SnippetEditor.h"
#include "TolvanUI/views/query/SnippetMenu.h"

namespace tolvan::ui {

// Picking a run puts its SQL after the card's; running it again happens
// only on the connection it ran on.
void QueryCardView::toggleHistory() {
    // The button works as a toggle: a panel still held is hidden, and the closing callback given
    // to it below clears the field.
    if (historyPanel_) {
        historyPanel_->hide();
        return;
    }
    if (!query_) return;
    QPointer<QueryCardModel> query(query_);
    auto choose = [this, query](const HistoryEntry& entry, bool run) {
        if (historyPanel_) historyPanel_->hide();
        if (!query) return;
        const DBConnection* ran = context_.openers.connection(entry.connection);
        // A connection that can no longer be found is named by its id.
        HistoryPanelState::applyChoice(*query, entry, run, ran ? ran->name : entry.connection);
    };
    auto pin = [this](const HistoryEntry& entry) {
        if (historyPanel_) historyPanel_->hide();
        editSnippet(SnippetDraft{Snippet{"", entry.firstLine(), entry.connection, entry.sql}, true});
    };
    historyPanel_ = new HistoryPanel(
        context_, services_.clock, services_.prefs, query_->connection().id(), choose, pin,
        [self = QPointer(this)] {
            if (self) self->historyPanel_ = nullptr;
        },
        this);
    historyPanel_->popUnder(history_);
}

void QueryCardView::editSnippet(SnippetDraft draft) {
    auto* sheet = new SnippetEditor(context_, services_.prefs, std::move(draft), window());
    // No field keeps the sheet; it deletes itself when closed.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void QueryCardView::showSnippets() {
    if (!query_) return;
    QPointer<QueryCardModel> query(query_);
    SnippetMenu::Actions actions;
    actions.run = [this, query](const Snippet& s) {
        if (!query) return;
        // The text must be appended before the run starts, or the run would work on the old SQL.
        // The switch to Results brings the rows into view instead of a plan.
        query->text().appendStatement(QString::fromStdString(s.sql));
        setTab(ResultTab::Results);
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
        // With no statement under the caret, the card's whole text becomes the snippet.
        const QString text = query->text().statementUnderCursor().value_or(query->text().sql());
        const QString name = CardText::firstLine(text, QStringLiteral("snippet"), 40);
        editSnippet(SnippetDraft{Snippet{"", name.toStdString(), query->connection().id(), text.toStdString()}, true});
    };
    SnippetMenu menu(context_.library, query_->connection().id(), std::move(actions), this);
    // Started before exec, which returns only once the menu has closed; this way the snippets can
    // arrive while it is open.
    TaskHandle<>::start([library = QPointer(&context_.library)](CancelToken) -> QCoro::Task<> {
        if (library) co_await library->ensureSnippets();
    });
    menu.exec(snippets_->mapToGlobal(QPoint(0, snippets_->height())));
}

}  // namespace tolvan::ui
