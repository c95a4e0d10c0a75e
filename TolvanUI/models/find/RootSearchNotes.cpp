/*
 * Finds out which roots are searched only in part and words that for the user. ask() starts a
 * scope call per root and a listing call for each folder root, waits for them all and hands the
 * filled slots to of(), which keeps a note only where something is left out. text() is separate,
 * so the notes can be stored as data and worded later with the root names of that moment. A failed
 * call leaves an error in its slot and so merely yields no note.
 */
#include "TolvanUI/models/find/RootSearchNotes.h"

#include <algorithm>
#include <memory>

#include <QLocale>
#include <QStringList>

#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanUI/models/runtime/AwaitAll.h"

namespace tolvan::ui {
namespace {

// Writes only the slot at its own index, so the children need no order among themselves; the
// shared pointer keeps the vector alive until the last one is done.
QCoro::Task<> rootNotesScope(ClientCalls calls, std::string root,
                             std::shared_ptr<std::vector<RootSearchNotes::ScopeOutcome>> slots, std::size_t index) {
    auto ask = [root](TolvanFilesClient& c) { return c.searchScope(root); };
    auto answer = co_await calls.run(std::move(ask));
    (*slots)[index] = std::move(answer);
}

QCoro::Task<> rootNotesTop(ClientCalls calls, std::string root,
                           std::shared_ptr<std::vector<RootSearchNotes::ListingOutcome>> slots, std::size_t index) {
    auto ask = [root](TolvanFilesClient& c) { return c.listFiles(root, std::nullopt); };
    auto answer = co_await calls.run(std::move(ask));
    (*slots)[index] = std::move(answer);
}

}  // namespace

// Reads the three lists by the same index. `scopes` and `listings` may be shorter than `roots`;
// the missing entries count like failed ones.
std::vector<RootSearchNote> RootSearchNotes::of(const std::vector<std::string>& roots,
                                                const std::vector<ScopeOutcome>& scopes,
                                                const std::vector<ListingOutcome>& listings) {
    std::vector<RootSearchNote> notes;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        RootSearchNote note{roots[i]};
        if (i < scopes.size() && scopes[i]) note.capped = scopes[i]->capped == true;
        // A folder left out of the search for some other reason is not named; only the repository
        // kind counts.
        if (i < listings.size() && listings[i])
            for (const FileEntry& entry : *listings[i])
                if (entry.isDirectory && entry.notSearched &&
                    entry.notSearched->kind.rawValue == SearchSkip::Kind::kRepository)
                    note.repositories.push_back(entry.name);
        // Roots with nothing to say are dropped, so a note's position is not its root's position;
        // go by `note.root`.
        if (note.capped || !note.repositories.empty()) notes.push_back(std::move(note));
    }
    return notes;
}

QCoro::Task<std::vector<RootSearchNote>> RootSearchNotes::ask(ClientCalls calls, std::vector<std::string> roots,
                                                              std::vector<std::string> folderRoots) {
    auto scopes = std::make_shared<std::vector<ScopeOutcome>>(roots.size(), std::unexpected(APIError()));
    // The slot of a root outside `folderRoots` is never filled and keeps this error, which of()
    // passes over.
    auto tops = std::make_shared<std::vector<ListingOutcome>>(roots.size(), std::unexpected(APIError()));
    std::vector<QCoro::Task<>> children;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        children.push_back(rootNotesScope(calls, roots[i], scopes, i));
        // Only ids that are also in `roots` are listed; any other id in `folderRoots` has no
        // effect.
        if (std::find(folderRoots.begin(), folderRoots.end(), roots[i]) != folderRoots.end())
            children.push_back(rootNotesTop(calls, roots[i], tops, i));
    }
    co_await awaitAll(std::move(children));
    co_return of(roots, *scopes, *tops);
}

// Gives one sentence per finding, and an empty string for a note with neither.
QString RootSearchNotes::text(const RootSearchNote& note, const RootName& rootName) {
    const QString name = rootName(note.root);
    QStringList sentences;
    // The number comes from the shared limit constant, not from the report, and is grouped in the
    // US English way whatever the user's locale.
    if (note.capped)
        sentences << QStringLiteral("%1 stopped at %2 files: its search covers only those.")
                         .arg(name, QLocale(QLocale::English, QLocale::UnitedStates)
                                        .toString(static_cast<qlonglong>(SearchScopeInfo::kFileLimit)));
    if (!note.repositories.empty()) {
        QStringList named;
        // Five repositories a to e read "a, b, c and 2 more"; exactly three are all named, with
        // nothing added.
        for (std::size_t i = 0; i < note.repositories.size() && i < kNamed; ++i)
            named << QString::fromStdString(note.repositories[i]);
        QString list = named.join(QStringLiteral(", "));
        if (note.repositories.size() > kNamed)
            list += QStringLiteral(" and %1 more").arg(note.repositories.size() - kNamed);
        // Chosen by the full count, not by how many are named. Both values go into one arg() call,
        // so a "%2" within a root's name is not taken for a placeholder.
        if (note.repositories.size() == 1)
            sentences << QStringLiteral(
                             "%1 holds a Git repository of its own (%2), which is not searched as part of "
                             "the folder. Add it to the project as a repository to search it.")
                             .arg(name, list);
        else
            sentences << QStringLiteral(
                             "%1 holds Git repositories of their own (%2), which are not searched as part "
                             "of the folder. Add them to the project as repositories to search them.")
                             .arg(name, list);
    }
    return sentences.join(QLatin1Char(' '));
}

}  // namespace tolvan::ui
