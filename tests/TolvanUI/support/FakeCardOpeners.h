#pragma once
// Card openers for the tests of a part that opens cards: each opening is
// recorded as the body of the card asked for (its kind and what it shows)
// with its origin, and answers a card showing that body, placed in the
// test's workspace when it hands one. As the window's, a file, or a whole
// table the sidebar asks for, already open in that workspace is focused
// instead of opened twice (and recorded all the same). References
// followed, queries run and model wirings are recorded apart; the current
// connection is the test's. Builds no card model of its own kind: a card's
// model is what the test's `models` makes, else a stored card model. GUI
// thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui::testing {

class FakeCardOpeners final : public CardOpeners {
public:
    struct Opened {
        CardBody body;
        std::optional<CardOrigin> origin;
    };
    struct Followed {
        QueryResult::ForeignKey reference;
        std::string value;
        Uuid from;
        std::string label;
    };
    struct Ran {
        std::string connection;
        std::string sql;
        bool operator==(const Ran&) const = default;
    };

    std::shared_ptr<WorkspaceCard> openNoteCard(const std::string& text) override {
        return open(CardBody::Note{text}, std::nullopt);
    }
    std::shared_ptr<WorkspaceCard> openQueryCard(const std::string& connectionId, const std::string& sql) override {
        return open(CardBody::Sql{connectionId, sql, std::nullopt}, std::nullopt);
    }
    std::shared_ptr<WorkspaceCard> makeQueryCard(const std::string& connectionId, const std::string& sql,
                                                 std::optional<CardOrigin> origin) override {
        made.push_back({body(CardBody::Sql{connectionId, sql, std::nullopt}), origin});
        return card(made.back());
    }
    std::unique_ptr<CardModel> wireQueryCard(const std::string&, const std::string&) override {
        ++wirings;
        return nullptr;
    }
    std::shared_ptr<WorkspaceCard> openTableCard(const std::string& connectionId, const DBTable& table,
                                                 std::vector<Filter> filters,
                                                 std::optional<CardOrigin> origin) override {
        return open(CardBody::Table{connectionId, table.schema, table.name, std::move(filters), std::nullopt},
                    std::move(origin));
    }
    std::shared_ptr<WorkspaceCard> showTableCard(const std::string& connectionId, const DBTable& table) override {
        const auto same = [&](const CardBody& shown) {
            const auto* t = shown.as<CardBody::Table>();
            return t && t->connection == connectionId && t->schema == table.schema && t->table == table.name &&
                   t->filters.empty();
        };
        if (auto shown = showOpen(same, std::nullopt)) return shown;
        return openTableCard(connectionId, table, {}, std::nullopt);
    }
    void openTable(const QueryResult::ForeignKey& reference, const std::string& value, const WorkspaceCard& from,
                   const std::string& label) override {
        followed.push_back({reference, value, from.id(), label});
    }
    std::shared_ptr<WorkspaceCard> openDiffCard(const std::string& repo, const std::string& from, const std::string& to,
                                                std::optional<CardOrigin> origin) override {
        return open(CardBody::Diff{repo, from, to, {}, std::nullopt}, std::move(origin));
    }
    std::shared_ptr<WorkspaceCard> openLogCard(const std::string& repo, const std::string& ref,
                                               std::optional<std::string> path, const std::string& search,
                                               std::optional<CardOrigin> origin) override {
        return open(CardBody::Log{repo, ref, std::move(path), search.empty() ? std::nullopt : std::optional(search)},
                    std::move(origin));
    }
    std::unique_ptr<CardModel> wireDiffCard(const std::string&, const std::string&, const std::string&) override {
        ++wirings;
        return nullptr;
    }
    std::shared_ptr<WorkspaceCard> openFile(const std::string& rootId, const std::string& path,
                                            std::optional<CardOrigin> origin) override {
        const auto same = [&](const CardBody& shown) {
            const auto* file = shown.as<CardBody::File>();
            return file && file->root == rootId && file->path == path;
        };
        if (auto shown = showOpen(same, origin)) return shown;
        return open(CardBody::File{rootId, path, std::nullopt}, std::move(origin));
    }
    std::optional<std::string> currentConnectionID() const override { return currentConnection; }
    void queryRan(const std::string& connectionId, const std::string& sql) override {
        ran.push_back({connectionId, sql});
    }

    // Where the opened cards go, after their origin's card; none keeps them out of any.
    Workspace* workspace = nullptr;
    // The model of a card asked for (a real file card, say); none, or none
    // made: a stored card model showing its body.
    std::function<std::unique_ptr<CardModel>(const CardBody&)> models;
    std::vector<Opened> opened;
    // makeQueryCard's cards, which are not placed.
    std::vector<Opened> made;
    std::vector<Followed> followed;
    std::vector<Ran> ran;
    int wirings = 0;
    std::optional<std::string> currentConnection;

private:
    template <class Value>
    static CardBody body(Value value) {
        CardBody out;
        out.value = std::move(value);
        return out;
    }
    std::shared_ptr<WorkspaceCard> card(const Opened& asked) const {
        std::unique_ptr<CardModel> model = models ? models(asked.body) : nullptr;
        if (!model) model = std::make_unique<StoredCardModel>(asked.body);
        return std::make_shared<WorkspaceCard>(Uuid::random(), std::move(model), asked.origin, Timestamp(), false,
                                               std::nullopt);
    }
    // The open card whose body is `same`, focused; none when no card is.
    template <class Same>
    std::shared_ptr<WorkspaceCard> showOpen(const Same& same, std::optional<CardOrigin> origin) {
        if (!workspace) return nullptr;
        for (const auto& shown : workspace->cards()) {
            const CardBody body = shown->model().body();
            if (!same(body)) continue;
            opened.push_back({body, std::move(origin)});
            workspace->setFocusedId(shown->id());
            return shown;
        }
        return nullptr;
    }
    template <class Value>
    std::shared_ptr<WorkspaceCard> open(Value value, std::optional<CardOrigin> origin) {
        opened.push_back({body(std::move(value)), std::move(origin)});
        auto shown = card(opened.back());
        if (workspace) workspace->insert(shown, shown->origin() ? std::optional(shown->origin()->card) : std::nullopt);
        return shown;
    }
};

}  // namespace tolvan::ui::testing
