/*
 * Opens cards in the window's workspace: notes, queries, tables, diffs, logs and files. The usual
 * path is to look for an open card that already shows the thing, else build a model, wrap it in a
 * card, place it, start its load and note it among the recent items. The wire methods build a
 * model without placing it, and the constructor registers builders with the card factory for
 * making models from a card body. Placing comes before loading, so a card is on screen while its
 * content is on the way.
 */
#include "TolvanUI/models/app/WindowCardOpeners.h"

#include <QPointer>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/log/LogCardWindow.h"
#include "TolvanUI/models/note/NoteCardModel.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// Takes over the model and gives the card a fresh random id, so two cards for the same thing still
// differ.
std::shared_ptr<WorkspaceCard> openersCard(std::unique_ptr<CardModel> model, std::optional<CardOrigin> origin,
                                           Timestamp openedAt) {
    return std::make_shared<WorkspaceCard>(Uuid::random(), std::move(model), std::move(origin), openedAt, false,
                                           std::nullopt);
}

}  // namespace

// The card factory must exist before this object, as the builders are handed to it here.
WindowCardOpeners::WindowCardOpeners(AppModel& app, ClientCalls calls, Clock& clock, Prefs& prefs)
    : app_(app), calls_(std::move(calls)), clock_(clock), prefs_(prefs) {
    // Each kind that builds its models from the window's openers and cards.
    for (const CardKindModel* kind : cardKindModels()) {
        // A kind without a build function gets no builder from here.
        if (!kind->build) continue;
        // The builder carries its own CardKindWindow, made from this object, so it must not be
        // called after this object is gone.
        app.cardFactory().setCardBuilder(
            kind->row.body, [build = kind->build, window = CardKindWindow{*this, app, app.connectionSchemas()}](
                                const CardBody& body) { return build(body, window); });
    }
}

WindowCardOpeners::~WindowCardOpeners() = default;

Timestamp WindowCardOpeners::now() const { return clock_.wallStamp(); }

// The id of the card it was opened from goes along, so the workspace can place the new card by it;
// without an origin it gets nullopt.
void WindowCardOpeners::place(const std::shared_ptr<WorkspaceCard>& card, const std::optional<CardOrigin>& origin) {
    app_.workspace().insert(card, origin ? std::optional(origin->card) : std::nullopt);
}

std::shared_ptr<WorkspaceCard> WindowCardOpeners::focusOpen(CardKind kind, const Shows& shows) {
    Workspace& workspace = app_.workspace();
    for (const auto& card : workspace.cards()) {
        // The kind is compared first, so shows is asked only about cards of the wanted kind. The
        // first match in workspace order gets the focus, and no match gives null.
        if (card->model().kind() != kind || !shows(card->model(), card->model().body())) continue;
        workspace.setFocusedId(card->id());
        return card;
    }
    return nullptr;
}

// The number of the focused card serves as the new note's place, which relies on that card being
// in the workspace; with no focus the workspace chooses the place.
std::shared_ptr<WorkspaceCard> WindowCardOpeners::openNoteCard(const std::string& text) {
    auto card = openersCard(std::make_unique<NoteCardModel>(QString::fromStdString(text)), std::nullopt, now());
    Workspace& workspace = app_.workspace();
    // Right after the focused card, ahead of the cards opened from it.
    if (const auto focused = workspace.focusedCard()) workspace.reinsert(card, *workspace.number(focused->id()));
    else workspace.insert(card);
    return card;
}

// Builds the card without placing it or noting it as recent; openQueryCard() does both.
std::shared_ptr<WorkspaceCard> WindowCardOpeners::makeQueryCard(const std::string& connectionId, const std::string& sql,
                                                                std::optional<CardOrigin> origin) {
    return openersCard(wireQueryCard(connectionId, sql), std::move(origin), now());
}

std::shared_ptr<WorkspaceCard> WindowCardOpeners::openQueryCard(const std::string& connectionId,
                                                                const std::string& sql) {
    auto card = makeQueryCard(connectionId, sql, std::nullopt);
    // A new query card asks for the keys, its caret after its text.
    if (auto* query = dynamic_cast<QueryCardModel*>(&card->model()))
        query->caret().reveal(query->text().sql().size(), query->text().sql());
    app_.workspace().insert(card);
    app_.recent().noteQuery(connectionId, sql);
    return card;
}

std::unique_ptr<CardModel> WindowCardOpeners::wireQueryCard(const std::string& connectionId, const std::string& sql) {
    auto model = std::make_unique<QueryCardModel>(calls_, clock_, connectionId, QString::fromStdString(sql));
    // The model gets lookup functions and not values, so it can ask for the access, dialect, kind
    // and schema of a connection later on.
    const SchemaReads& schemas = app_.connectionSchemas();
    model->connection().setAccessOf(schemas.accessOf());
    model->connection().setDialectOf(schemas.dialectOf());
    model->connection().setKindOf(schemas.kindOf());
    model->connection().setSchemaOf(schemas.schemaOf());
    QPointer<AppModel> app(&app_);
    // The callback holds the window weakly and goes through its openers, not through this object,
    // so a query that ends after the window has gone does nothing.
    model->setOnRan([app](const std::string& connection, const std::string& ran) {
        if (app) app->openers().queryRan(connection, ran);
    });
    return model;
}

std::shared_ptr<WorkspaceCard> WindowCardOpeners::openTableCard(const std::string& connectionId, const DBTable& table,
                                                                std::vector<Filter> filters,
                                                                std::optional<CardOrigin> origin) {
    auto model = std::make_unique<TableCardModel>(calls_, clock_, connectionId, table, std::move(filters));
    model->setAccessOf(app_.connectionSchemas().accessOf());
    model->setDialectOf(app_.connectionSchemas().dialectOf());
    // Taken before the move, since model is empty afterwards; the weak pointer becomes null if the
    // model is destroyed.
    QPointer<TableCardModel> loading(model.get());
    auto card = openersCard(std::move(model), std::move(origin), now());
    // The origin has been moved into the card, so it is read back from there.
    place(card, card->origin());
    // The card's one first-page load; nobody awaits it.
    if (loading) auto first = loading->loads().load(BrowsePosition::first());
    app_.recent().noteTable(connectionId, table.schema, table.name);
    return card;
}

std::shared_ptr<WorkspaceCard> WindowCardOpeners::showTableCard(const std::string& connectionId, const DBTable& table) {
    // Whatever its sort; a card with filters shows less than the table.
    const auto open = focusOpen(CardKind::Table, [&](const CardModel&, const CardBody& shown) {
        // For the table public.orders, an open card on public.orders with a filter does not match,
        // and a new card is opened beside it. The connection must match too, as two databases may
        // have tables of the same name.
        const auto* t = shown.as<CardBody::Table>();
        return t && t->connection == connectionId && t->schema == table.schema && t->table == table.name &&
               t->filters.empty();
    });
    // This does not ask the reuse setting, which the diff and log openers do.
    return open ? open : openTableCard(connectionId, table, {}, std::nullopt);
}

void WindowCardOpeners::openTable(const QueryResult::ForeignKey& reference, const std::string& value,
                                  const WorkspaceCard& from, const std::string& label) {
    const CardDetail detail = from.model().detail();
    // Without a connection on the source card there is no schema to look in, so nothing happens.
    if (detail.kind != CardDetail::Kind::Connection) return;
    const DBSchema* schema = app_.connectionSchemas().schema(detail.id);
    // A schema that is not loaded and a table that is not in it both end as null, and both show
    // the banner below.
    const DBTable* table = schema ? schema->table(reference.schema, reference.table) : nullptr;
    if (!table) {
        app_.banners().setBanner(
            QString::fromStdString(reference.schema + "." + reference.table + " is not in the schema."));
        return;
    }
    openTableCard(detail.id, *table, {Filter::equals(reference.column, value)}, CardOrigin{from.id(), label});
}

std::shared_ptr<WorkspaceCard> WindowCardOpeners::openDiffCard(const std::string& repo, const std::string& from,
                                                               const std::string& to,
                                                               std::optional<CardOrigin> origin) {
    // With reuse off, a second card for the same diff is opened. With it on, the open card gets
    // the focus, the given origin is dropped and the recent items are left alone.
    if (CardPreferences::reuseOpen(prefs_)) {
        const auto open = focusOpen(CardKind::Diff, [&](const CardModel&, const CardBody& shown) {
            const auto* diff = shown.as<CardBody::Diff>();
            // The ends are compared as given, so from A to B does not match a card from B to A.
            return diff && diff->repo == repo && diff->from == from && diff->to == to;
        });
        if (open) return open;
    }
    CardBody body;
    body.value = CardBody::Diff{repo, from, to, {}, std::nullopt};
    // The model is made by the window from the card body, unlike table and file models, which are
    // built here.
    auto card = openersCard(app_.makeCardModel(body), std::move(origin), now());
    place(card, card->origin());
    app_.recent().noteDiff(repo, from, to);
    return card;
}

std::shared_ptr<WorkspaceCard> WindowCardOpeners::openLogCard(const std::string& repo, const std::string& ref,
                                                              std::optional<std::string> path,
                                                              const std::string& search,
                                                              std::optional<CardOrigin> origin) {
    if (CardPreferences::reuseOpen(prefs_)) {
        const auto open = focusOpen(CardKind::Log, [&](const CardModel& model, const CardBody& shown) {
            // A card that filters by an author shows less than asked for.
            if (const auto* fed = dynamic_cast<const GitFedCard*>(&model); fed && !fed->authorFilter().empty())
                return false;
            // A missing search in the open card counts as an empty one. The path has no such rule:
            // no path and an empty path are different.
            const auto* log = shown.as<CardBody::Log>();
            return log && log->repo == repo && log->ref == ref && log->path == path && log->q.value_or("") == search;
        });
        if (open) return open;
    }
    CardBody body;
    // An empty search is stored as nullopt. The path is moved only here, after the comparison
    // above has finished with it.
    body.value = CardBody::Log{repo, ref, std::move(path), search.empty() ? std::nullopt : std::optional(search)};
    auto card = openersCard(app_.makeCardModel(body), std::move(origin), now());
    place(card, card->origin());
    return card;
}

std::unique_ptr<CardModel> WindowCardOpeners::wireDiffCard(const std::string& repo, const std::string& from,
                                                           const std::string& to) {
    auto model = std::make_unique<DiffCardModel>(calls_, repo, from, to);
    Prefs* prefs = &prefs_;
    // One Prefs serves the whole process and outlives every card of a window.
    model->setFontSource([prefs] { return EditorFontChoices::current(*prefs); });
    return model;
}

std::shared_ptr<WorkspaceCard> WindowCardOpeners::openFile(const std::string& rootId, const std::string& path,
                                                           std::optional<CardOrigin> origin) {
    // An open file is always shown again, whatever the reuse setting says.
    const auto open = focusOpen(CardKind::File, [&](const CardModel&, const CardBody& shown) {
        // Both parts must match, since the same path can exist under two roots.
        const auto* file = shown.as<CardBody::File>();
        return file && file->root == rootId && file->path == path;
    });
    if (open) return open;
    auto file = std::make_unique<FileCardModel>(calls_, clock_, rootId, path);
    // Taken before the model moves into the card, as file is empty from then on.
    QPointer<FileCardModel> loading = file.get();
    auto card = openersCard(std::move(file), std::move(origin), now());
    place(card, card->origin());
    // Placed and focused before its text arrives; nobody awaits the read.
    if (loading) auto first = loading->load();
    // Reached only for a newly opened card; showing an open file again returns earlier and notes
    // nothing.
    app_.recent().noteFile(rootId, path);
    return card;
}

// Picks the connection nearest to what the user is doing: the active card's, then the one selected
// in the project, then the first in the list. A note card names no connection, so the selected one
// is used; with no connections at all the result is nullopt.
std::optional<std::string> WindowCardOpeners::currentConnectionID() const {
    if (const auto card = app_.workspace().activeCard()) {
        const CardDetail detail = card->model().detail();
        if (detail.kind == CardDetail::Kind::Connection) return detail.id;
    }
    if (app_.projectList().selectedConnectionId()) return app_.projectList().selectedConnectionId();
    if (!app_.projectList().connections().empty()) return app_.projectList().connections().front().id;
    return std::nullopt;
}

void WindowCardOpeners::queryRan(const std::string& connectionId, const std::string& sql) {
    // Noted on each run, so a query edited after opening is recorded with the text that ran.
    app_.recent().noteQuery(connectionId, sql);
    // A statement ran, so the connection answers: a schema that failed to
    // load is tried again now instead of after the pause.
    ConnectionSchemas& schemas = app_.connectionSchemas();
    // With no recorded failure there is nothing to retry, and running a query does not reload a
    // schema.
    if (!schemas.schemaFailures().failure(connectionId)) return;
    // The failure is cleared before the schema is asked for, so the new request does not meet the
    // old failure.
    schemas.clearFailure(connectionId);
    schemas.wantSchema(connectionId);
}

}  // namespace tolvan::ui
