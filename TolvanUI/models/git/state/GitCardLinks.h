#pragma once
// The openers of Git cards and what a link in a Git view opens: the diff
// card of one commit, the log card of a ref, a file or a definition, next
// to the card the link came from. The openers reuse an open card showing
// the same thing when "cards.reuseOpen" allows it. Part of the window's
// GitState and reached through it. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include "TolvanUI/models/scope/GitLink.h"

namespace tolvan {
struct SymbolHit;
}  // namespace tolvan

namespace tolvan::ui {

class CardLookup;
class CardModel;
class GitState;
class WorkspaceCard;
struct CardOrigin;

class GitCardLinks : public QObject {
    Q_OBJECT
public:
    GitCardLinks(GitState& git, CardLookup& cards);
    ~GitCardLinks() override;
    GitCardLinks(const GitCardLinks&) = delete;
    GitCardLinks& operator=(const GitCardLinks&) = delete;

    std::shared_ptr<WorkspaceCard> openCommitCard(const std::string& repoId, const std::string& hash,
                                                  std::optional<CardOrigin> origin);
    std::shared_ptr<WorkspaceCard> openLogCard(const std::string& repoId, std::string ref,
                                               std::optional<std::string> path, std::optional<std::string> search,
                                               std::optional<CardOrigin> origin);
    void openGitLink(const GitLink& link, const std::string& repoId, const std::string& ref, const CardModel* source);
    static CardOrigin linkOrigin(const WorkspaceCard& source, const GitLink& link, const std::string& ref);
    // Loads a diff or log card, the repository's refs first when none are
    // known; the card counts as loaded from the start.
    QCoro::Task<> loadGitCard(QPointer<CardModel> card);
    // Opens a symbol's definition; installed by the code navigation.
    using OpenDefinition = std::function<void(const SymbolHit&, const CardModel* source)>;
    void setOpenDefinition(OpenDefinition open) { openDefinition_ = std::move(open); }

private:
    void startCardLoad(CardModel& card);

    GitState& git_;
    CardLookup& cards_;
    OpenDefinition openDefinition_;
};

}  // namespace tolvan::ui
