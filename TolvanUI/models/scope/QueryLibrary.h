#pragma once
// The window's SQL library as query and table cards and their popups see it:
// the box's query history searched and pruned, the saved snippets listed,
// saved and deleted, the placeholder values typed in this window, and the
// query card counting a column's distinct values. Implemented by the
// window's SQLLibrary; a QObject for its change signals and so that a task
// can tell when it is gone. GUI thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/TableCardFacts.h"

namespace tolvan::ui {

class WorkspaceCard;

class QueryLibrary : public QObject {
    Q_OBJECT
public:
    using Values = std::map<std::string, std::string>;

    explicit QueryLibrary(QObject* parent = nullptr) : QObject(parent) {}

    // In the box's order.
    virtual const std::vector<Snippet>& snippets() const = 0;
    // The remembered values of `names` only; a name without one has no entry.
    virtual Values valuesFor(const std::vector<std::string>& names) const = 0;
    // Entered values replace remembered ones of the same name, in one change.
    virtual void rememberValues(const Values& entered) = 0;
    // At most 200 entries of `connectionId` (all without one) whose SQL
    // holds `search`; a failure is reported and answers an empty list.
    virtual QCoro::Task<std::vector<HistoryEntry>> loadHistory(std::string search,
                                                               std::optional<std::string> connectionId) = 0;
    // A failure is reported and changes nothing.
    virtual QCoro::Task<> deleteHistoryEntry(Uuid entryId) = 0;
    // False, reported and without a banner, when the box refused.
    virtual QCoro::Task<bool> saveSnippet(Snippet snippet) = 0;
    virtual QCoro::Task<> deleteSnippet(std::string snippetId) = 0;
    // Nothing once a list is loaded; a caller while a list is on its way
    // waits for that one.
    virtual QCoro::Task<> ensureSnippets() = 0;
    // The id for a new snippet: its name's slug, numbered when taken.
    virtual std::string uniqueSnippetID(std::string_view name) const = 0;
    // A query card counting the values of `column` under the table card's
    // filters, right after the table card (`card`, showing `table`), run at once.
    virtual void openDistinctValues(const TableCardFacts& table, const std::string& column,
                                    const WorkspaceCard& card) = 0;

Q_SIGNALS:
    void historyChanged();
    void snippetsChanged();
    void valuesChanged();
};

}  // namespace tolvan::ui
