#pragma once
// How a window opens its cards: a note, a query on a connection, a table (or
// the rows a foreign-key value names), a diff or log of a checkout and a file
// of a root. Each opener builds the card's model, places the card where its
// kind goes in the stack, focuses it, starts its first load where it has one
// and records a recent item (notes record none). The file opener and the
// sidebar's table opener always, and the diff and log openers when
// "cards.reuseOpen" allows it, focus an open card showing the same thing
// instead. Also: the connection that window commands act on. What a card
// reads of the connections and their schemas is SchemaReads'. GUI thread
// only; nothing here throws or waits.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanUI/models/cards/CardOrigin.h"

namespace tolvan {
struct DBTable;
}  // namespace tolvan

namespace tolvan::ui {

class CardModel;
class WorkspaceCard;

class CardOpeners {
public:
    CardOpeners() = default;
    CardOpeners(const CardOpeners&) = delete;
    CardOpeners& operator=(const CardOpeners&) = delete;

    // Right after the focused card; no load, no recent item.
    virtual std::shared_ptr<WorkspaceCard> openNoteCard(const std::string& text) = 0;
    // Last in the stack; the card runs nothing until the user runs it. Its
    // model is the query card's own once the query card view is built (a
    // stored card until then).
    virtual std::shared_ptr<WorkspaceCard> openQueryCard(const std::string& connectionId, const std::string& sql) = 0;
    // A query card as openQueryCard makes it, opened now, not yet placed.
    virtual std::shared_ptr<WorkspaceCard> makeQueryCard(const std::string& connectionId, const std::string& sql,
                                                         std::optional<CardOrigin> origin) = 0;
    // A query card's model with this window's client and clock and its five
    // closures (access, dialect, kind, schema, and onRan calling queryRan),
    // each holding the window weakly; not placed in the workspace.
    virtual std::unique_ptr<CardModel> wireQueryCard(const std::string& connectionId, const std::string& sql) = 0;
    // After the origin's card and its earlier offspring (last without one);
    // loads the first page once.
    virtual std::shared_ptr<WorkspaceCard> openTableCard(const std::string& connectionId, const DBTable& table,
                                                         std::vector<Filter> filters,
                                                         std::optional<CardOrigin> origin) = 0;
    // The sidebar's way to a table: the first open card of the whole table
    // (no filters, whatever its sort) is focused, else a card as
    // openTableCard makes it without filters or origin. Each click of a
    // double click opens, and the second must not make a second card.
    virtual std::shared_ptr<WorkspaceCard> showTableCard(const std::string& connectionId, const DBTable& table) = 0;
    // Opens the rows `reference` names for `value`, after `from`, when the
    // connection's loaded schema has the table; otherwise says so in the
    // banner. A card without a connection opens nothing and says nothing.
    virtual void openTable(const QueryResult::ForeignKey& reference, const std::string& value,
                           const WorkspaceCard& from, const std::string& label) = 0;
    // After the origin's card (last without one); once the diff card view is
    // built, a diff card model whose first load starts at once, else a
    // stored card.
    virtual std::shared_ptr<WorkspaceCard> openDiffCard(const std::string& repo, const std::string& from,
                                                        const std::string& to, std::optional<CardOrigin> origin) = 0;
    // A log card of a repository's ref, optionally of one path and with a
    // search text; an open one without an author filter showing the same
    // is focused instead when "cards.reuseOpen" allows it. No load here.
    virtual std::shared_ptr<WorkspaceCard> openLogCard(const std::string& repo, const std::string& ref,
                                                       std::optional<std::string> path, const std::string& search,
                                                       std::optional<CardOrigin> origin) = 0;
    // A diff card's model with this window's client and its editor font
    // (read from the preferences at each build); not placed, not loaded.
    virtual std::unique_ptr<CardModel> wireDiffCard(const std::string& repo, const std::string& from,
                                                    const std::string& to) = 0;
    virtual std::shared_ptr<WorkspaceCard> openFile(const std::string& rootId, const std::string& path,
                                                    std::optional<CardOrigin> origin) = 0;

    // The active card's connection, else the selected one, else the
    // project's first; none without any.
    virtual std::optional<std::string> currentConnectionID() const = 0;
    // A query card ran `sql`: recorded as recent, and a connection whose
    // schema failed to load is tried again at once.
    virtual void queryRan(const std::string& connectionId, const std::string& sql) = 0;

protected:
    ~CardOpeners() = default;
};

}  // namespace tolvan::ui
