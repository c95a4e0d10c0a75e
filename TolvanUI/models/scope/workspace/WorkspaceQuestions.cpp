/*
 * Builds the texts of the alerts shown before cards close or staged grid edits are lost. The
 * closing texts come from the stored `ids` and `lost` values, while the staged title asks the grid
 * models at the moment it is called, so its count follows the grids. Nothing here closes, saves or
 * reopens a card.
 */
#include "TolvanUI/models/scope/workspace/WorkspaceQuestions.h"

#include <QStringList>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"

namespace tolvan::ui {
namespace {

QString withCapital(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// Gives null for a null card and for a card whose model is not a StagesGridEdits, so callers test
// the result before use. The pointer is borrowed from the card's model and must not outlive it.
const StagesGridEdits* questionGrid(const std::shared_ptr<WorkspaceCard>& card) {
    return card ? dynamic_cast<const StagesGridEdits*>(&card->model()) : nullptr;
}

}  // namespace

QString CloseQuestion::title() const {
    if (ids.size() == 1 && !lost.empty()) return QStringLiteral("Close %1?").arg(lost.front().title);
    return QStringLiteral("Close %1 cards?").arg(ids.size());
}

QString CloseQuestion::message(const QString& reopenKey) const {
    QString text;
    // A single card is already named by the title, so its warning stands alone as a sentence;
    // otherwise each line carries its card's title.
    if (ids.size() == 1 && lost.size() == 1) {
        text = withCapital(lost.front().what) + QLatin1Char('.');
    } else {
        QStringList lines;
        for (const LostWork& item : lost) lines << item.title + QStringLiteral(": ") + item.what;
        text = lines.join(QLatin1Char('\n'));
    }
    // One card that can be kept is enough for the reopen hint. An empty `lost` gives no hint,
    // since any_of is false on an empty range.
    const bool anyKept = std::any_of(lost.begin(), lost.end(), [](const LostWork& l) { return !l.tooBigToReopen; });
    if (!anyKept) return text;
    const QString key = reopenKey.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reopenKey);
    text += QLatin1Char('\n');
    text += savable ? QStringLiteral("Closed without saving") : QStringLiteral("Closed");
    text += QStringLiteral(", it is kept until the window closes. Reopen Closed Card%1 brings it back.").arg(key);
    return text;
}

QString StagedQuestion::title() const {
    if (grids.size() == 1) {
        const StagesGridEdits* grid = questionGrid(grids.front());
        const int n = grid ? grid->stagedChangeCount() : 0;
        return QStringLiteral("%1 unsaved %2 in %3")
            .arg(n)
            .arg(n == 1 ? QStringLiteral("change") : QStringLiteral("changes"))
            .arg(grid ? grid->gridTitle() : QString());
    }
    if (grids.empty()) return QString();
    QStringList titles;
    for (const auto& card : grids)
        if (const StagesGridEdits* grid = questionGrid(card)) titles << grid->gridTitle();
    return QStringLiteral("Unsaved changes in %1 grids: %2").arg(grids.size()).arg(titles.join(QStringLiteral(", ")));
}

QString StagedQuestion::message() const {
    return withCapital(action) +
           QStringLiteral(
               " closes these cards. Save writes the changes as each connection says (preview first: the "
               "preview, then Apply).");
}

QString StagedQuestion::notYetText() const {
    return QStringLiteral("Not %1 yet. Some changes wait for their preview's Apply, or did not save.").arg(action);
}

}  // namespace tolvan::ui
