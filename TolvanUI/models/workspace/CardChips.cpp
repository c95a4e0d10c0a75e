/*
 * Turns a card's detail into chip texts, then picks the chips that fit a given width. `of`
 * resolves the detail's id through the lookups, where an unset function counts as finding nothing.
 * An unresolved connection or checkout leaves the detail chip out, while an unresolved root falls
 * back to its raw id. `fit` knows nothing of the texts and works on measured widths alone.
 */
#include "TolvanUI/models/workspace/CardChips.h"

#include <QDateTime>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/theme/BadgeTexts.h"

namespace tolvan::ui {
namespace {

QString cardChipText(const std::string& text) { return QString::fromStdString(text); }

// The file a file card holds, by its model while it has one, else by its stored body.
std::optional<std::string> cardFilePath(const CardModel& model) {
    if (model.kind() != CardKind::File) return std::nullopt;
    if (const auto facts = model.fileFacts()) return facts->path;
    const CardBody body = model.body();
    if (const auto* file = body.as<CardBody::File>()) return file->path;
    return std::nullopt;
}

std::optional<DetailChip> checkoutChip(const std::string& checkout, const CardChipLookups& lookups) {
    const QString branchSymbol = QStringLiteral("arrow.triangle.branch");
    // The function is tested before the call because calling an empty std::function throws. A main
    // worktree fails the condition and falls through to the repository lookup.
    if (const auto worktree = lookups.worktree ? lookups.worktree(checkout) : std::nullopt;
        worktree && !worktree->isMain) {
        QString tip = cardChipText(worktree->path);
        if (worktree->branch) tip += QStringLiteral(" · ") + cardChipText(*worktree->branch);
        return DetailChip{DetailChip::Kind::Checkout, branchSymbol, cardChipText(worktree->name), tip, false};
    }
    // The main checkout, or a worktree the window has not loaded: its repository.
    const std::string repoId = gitMainCheckoutPath(checkout);
    if (const auto repo = lookups.repo ? lookups.repo(repoId) : std::nullopt)
        return DetailChip{DetailChip::Kind::Checkout, branchSymbol, cardChipText(repo->name), cardChipText(repo->path),
                          false};
    return std::nullopt;
}

}  // namespace

CardChips CardChips::of(const CardModel& model, Timestamp openedAt, const CardChipLookups& lookups,
                        const QLocale& locale) {
    CardChips chips;
    const CardDetail detail = model.detail();
    switch (detail.kind) {
        case CardDetail::Kind::Connection:
            if (const auto connection = lookups.connection ? lookups.connection(detail.id) : std::nullopt)
                chips.detail = DetailChip{DetailChip::Kind::Connection,
                                          QString(),
                                          BadgeTexts::connectionChipText(*connection),
                                          BadgeTexts::connectionChipToolTip(*connection),
                                          false,
                                          connection->id};
            break;
        case CardDetail::Kind::Repo: chips.detail = checkoutChip(detail.id, lookups); break;
        case CardDetail::Kind::Root: {
            const auto root = lookups.root ? lookups.root(detail.id) : std::nullopt;
            const auto file = cardFilePath(model);
            DetailChip chip{DetailChip::Kind::Root, QStringLiteral("folder"),
                            cardChipText(root ? root->name : detail.id), cardChipText(root ? root->path : detail.id),
                            true};
            // A root "site" at "/srv/site" with the file "a/b.txt" gives the text "site · a/b.txt"
            // and the tip "/srv/site/a/b.txt". Without a resolved root the tip stays the bare id,
            // since joining a file path to an id would name no real path.
            if (file) {
                chip.text += QStringLiteral(" · ") + cardChipText(*file);
                if (root) chip.toolTip += QLatin1Char('/') + cardChipText(*file);
            }
            chips.detail = chip;
            break;
        }
        case CardDetail::Kind::None: {
            // The stored milliseconds count from the epoch in UTC, and the conversion makes the
            // chip show the reader's local time.
            const QDateTime opened = QDateTime::fromMSecsSinceEpoch(openedAt.millisSinceEpoch, Qt::UTC).toLocalTime();
            chips.detail = DetailChip{DetailChip::Kind::Date, QString(), locale.toString(opened, QLocale::ShortFormat),
                                      QString(), false};
            break;
        }
    }
    // The flag is independent of the detail chip and needs the model's facts; a file card known
    // just by its stored body keeps false.
    if (model.kind() == CardKind::File)
        if (const auto facts = model.fileFacts()) chips.gitignored = facts->gitignored;
    return chips;
}

ShownChips CardChips::fit(int room, int originWidth, int detailWidth, int gitignoredWidth) {
    // Widths of zero add neither length nor a gap: {80, 0, 60} is 80 + 60 + 8 = 148, not 156.
    const auto row = [](std::initializer_list<int> widths) {
        int total = 0;
        int count = 0;
        for (const int w : widths)
            if (w > 0) {
                total += w;
                ++count;
            }
        return count > 1 ? total + (count - 1) * kSpacing : total;
    };
    // Gitignored is given up first, then the origin. With widths 80, 100 and 60, all three need
    // 256 and the first two 188, so a room of 200 shows origin and detail, and a room of 150 the
    // detail alone.
    if (row({originWidth, detailWidth, gitignoredWidth}) <= room)
        return {originWidth > 0, detailWidth > 0, gitignoredWidth > 0};
    if (row({originWidth, detailWidth}) <= room) return {originWidth > 0, detailWidth > 0, false};
    if (detailWidth <= room) return {false, detailWidth > 0, false};
    return {};
}

}  // namespace tolvan::ui
