#pragma once
// The window's card openers: they build each kind's card model with the
// window's client, clock and preferences, place it in the open workspace,
// and register the builders through which stored cards of those kinds come
// back as themselves. Each closure handed to a card holds the window model
// weakly. Owned by AppModel; GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/CardOpeners.h"

namespace tolvan {
struct CardBody;
}  // namespace tolvan

namespace tolvan::ui {

class AppModel;
class CardModel;
class Clock;
class Prefs;
enum class CardKind;

class WindowCardOpeners final : public CardOpeners {
public:
    // Registers the note and table cards' builders with `app`, so stored
    // cards of those kinds come back as themselves; and the query card's
    // once its view is built.
    WindowCardOpeners(AppModel& app, ClientCalls calls, Clock& clock, Prefs& prefs);
    ~WindowCardOpeners();

    std::shared_ptr<WorkspaceCard> openNoteCard(const std::string& text) override;
    std::shared_ptr<WorkspaceCard> openQueryCard(const std::string& connectionId, const std::string& sql) override;
    std::shared_ptr<WorkspaceCard> makeQueryCard(const std::string& connectionId, const std::string& sql,
                                                 std::optional<CardOrigin> origin) override;
    std::unique_ptr<CardModel> wireQueryCard(const std::string& connectionId, const std::string& sql) override;
    std::shared_ptr<WorkspaceCard> openTableCard(const std::string& connectionId, const DBTable& table,
                                                 std::vector<Filter> filters,
                                                 std::optional<CardOrigin> origin) override;
    std::shared_ptr<WorkspaceCard> showTableCard(const std::string& connectionId, const DBTable& table) override;
    void openTable(const QueryResult::ForeignKey& reference, const std::string& value, const WorkspaceCard& from,
                   const std::string& label) override;
    std::shared_ptr<WorkspaceCard> openDiffCard(const std::string& repo, const std::string& from, const std::string& to,
                                                std::optional<CardOrigin> origin) override;
    std::shared_ptr<WorkspaceCard> openLogCard(const std::string& repo, const std::string& ref,
                                               std::optional<std::string> path, const std::string& search,
                                               std::optional<CardOrigin> origin) override;
    std::unique_ptr<CardModel> wireDiffCard(const std::string& repo, const std::string& from,
                                            const std::string& to) override;
    std::shared_ptr<WorkspaceCard> openFile(const std::string& rootId, const std::string& path,
                                            std::optional<CardOrigin> origin) override;

    std::optional<std::string> currentConnectionID() const override;
    void queryRan(const std::string& connectionId, const std::string& sql) override;

private:
    // Whether an open card's model, with the body it shows, is the one asked for.
    using Shows = std::function<bool(const CardModel&, const CardBody&)>;

    void place(const std::shared_ptr<WorkspaceCard>& card, const std::optional<CardOrigin>& origin);
    // Focuses and returns the first open card of `kind` that `shows`; none when there is none.
    std::shared_ptr<WorkspaceCard> focusOpen(CardKind kind, const Shows& shows);
    Timestamp now() const;

    AppModel& app_;
    ClientCalls calls_;
    Clock& clock_;
    Prefs& prefs_;
};

}  // namespace tolvan::ui
