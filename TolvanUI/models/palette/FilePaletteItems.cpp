/*
 * Builds the palette's file and symbol rows from state the window already holds, without starting
 * a search. files() merges several sources through one helper that drops repeats, while symbols()
 * maps the search's hits one to one. Both use hits only when the search's answered query equals
 * the trimmed text, so results of an earlier query do not show under a new one. presetScores turns
 * the order of the hits into scores, which lets them be ranked together with other rows. The row
 * actions run long after these functions return, so they capture copies and a weak pointer to the
 * workspace.
 */
#include "TolvanUI/models/palette/FilePaletteItems.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include <QPointer>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/definitions/DefinitionOpening.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/find/FileSearch.h"
#include "TolvanUI/models/recent/RecentItems.h"
#include "TolvanUI/models/runtime/FuzzyKey.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/workspace/CaretCard.h"
#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui {
namespace {

using FilePaletteTone = PaletteItem::Tone;
using FilePalettePair = std::pair<std::string, std::string>;

// The folders open in the sidebar, as it shows them: the project's open
// roots in their order, then the open folders below them by the text
// "root:folder" (so a root id that begins another sorts by the text, not by
// the pair).
std::vector<FileRef> filePaletteOpenFolders(const ProjectScope& projects, const FileTree& tree) {
    std::vector<FileRef> folders;
    for (const FileRoot& root : projects.roots())
        if (tree.isExpanded(root.id, "")) folders.push_back({root.id, ""});
    // With root ids "a" and "a-b", the texts "a:src" and "a-b:src" sort with "a-b" first, because
    // '-' comes before ':'. Comparing the pairs would put "a" first and differ from the sidebar.
    std::vector<std::pair<std::string, FileRef>> below;
    for (const FileRef& folder : tree.expanded()) below.push_back({folder.root + ":" + folder.path, folder});
    std::sort(below.begin(), below.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, folder] : below) folders.push_back(std::move(folder));
    return folders;
}

// Falls back to the id when the tree does not know the root, so the subtitle still names
// something.
QString filePaletteRootName(const FileTree& tree, const std::string& rootId) {
    if (const auto root = tree.fileRoot(rootId)) return QString::fromStdString(root->name);
    return QString::fromStdString(rootId);
}

struct FilePaletteKind {
    char letter;
    FilePaletteTone tone;
};

// The letter becomes the row's symbol and the tone its colour. There is no default case, so a
// compiler can report an enumerator added without one; the return after the switch covers values
// outside the enumeration.
FilePaletteKind filePaletteKindOf(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Class: return {'c', FilePaletteTone::Type};
        case SymbolKind::Interface: return {'i', FilePaletteTone::Type};
        case SymbolKind::Trait: return {'t', FilePaletteTone::Type};
        case SymbolKind::Enum: return {'e', FilePaletteTone::Type};
        case SymbolKind::Function: return {'f', FilePaletteTone::Function};
        case SymbolKind::Method: return {'m', FilePaletteTone::Function};
        case SymbolKind::Property: return {'p', FilePaletteTone::Variable};
        case SymbolKind::Constant: return {'k', FilePaletteTone::Number};
        case SymbolKind::Type: return {'T', FilePaletteTone::Type};
    }
    return {'f', FilePaletteTone::Function};
}

// A method total in the class Cart reads "Cart::total"; a symbol without a container is just its
// name. Symbols are both shown and scored by this label.
QString filePaletteLabel(const SymbolHit& hit) {
    const QString name = QString::fromStdString(hit.name);
    return hit.container ? QString::fromStdString(*hit.container) + QStringLiteral("::") + name : name;
}

}  // namespace

std::vector<std::int64_t> FilePaletteItems::presetScores(const QString& trimmedQuery,
                                                         const std::vector<QString>& candidates) {
    const FuzzyKey query(trimmedQuery);
    std::int64_t best = 0;
    // Tells "no match yet" from a best score of 0, so the first score is taken as it is, even a
    // negative one.
    bool any = false;
    for (const QString& candidate : candidates) {
        if (const auto score = query.score(FuzzyKey(candidate))) {
            best = any ? std::max(best, *score) : *score;
            any = true;
        }
    }
    std::vector<std::int64_t> scores;
    const auto n = static_cast<std::int64_t>(candidates.size());
    // With three candidates and a best score of 40 the result is 43, 42, 41; with no match it is
    // 3, 2, 1. Scores fall by one per position, and the last is still above the best fuzzy score
    // among the candidates. A candidate that does not match gets its place too, since the search
    // has already accepted it.
    for (std::int64_t i = 0; i < n; ++i) scores.push_back(n + best - i);
    return scores;
}

std::vector<PaletteItem> FilePaletteItems::files(const Areas& areas, const QString& query) {
    const QString trimmed = FileSearch::trimmed(query);
    const FileSearch& search = areas.search;
    // Keyed by root and path so that a file first added from another source, say as pinned, still
    // gets the score of its hit.
    std::map<FilePalettePair, std::int64_t> scored;
    if (search.hitsQuery() == trimmed) {
        std::vector<QString> paths;
        for (const FileHit& hit : search.hits()) paths.push_back(QString::fromStdString(hit.path));
        const std::vector<std::int64_t> scores = presetScores(trimmed, paths);
        for (std::size_t i = 0; i < scores.size(); ++i)
            scored[{search.hits()[i].root, search.hits()[i].path}] = scores[i];
    }
    const FileTree& tree = areas.tree;
    // A set for the lookup in add, which has to mark a pinned file whichever source names it.
    std::set<FilePalettePair> pinned;
    for (const FileRef& file : tree.pinned()) pinned.insert({file.root, file.path});

    std::vector<PaletteItem> items;
    std::set<FilePalettePair> seen;
    CardLookup* cards = &areas.cards;
    QPointer<OpenCards> window(&areas.cards.workspace());
    // The first source to name a file makes its row, so the order of the loops below decides the
    // order of the rows: pinned, open cards, recent files, open folders, hits. Later mentions are
    // dropped.
    const auto add = [&](const std::string& root, const std::string& path) {
        FilePalettePair pair{root, path};
        if (!seen.insert(pair).second) return;
        const bool isPinned = pinned.contains(pair);
        PaletteItem item;
        // The same path under two roots gives two ids, and the "f." prefix keeps files apart from
        // symbols, which use "s.".
        item.id = "f." + root + ":" + path;
        item.group = PaletteItem::Group::Files;
        item.title = QString::fromStdString(path);
        item.subtitle = filePaletteRootName(tree, root) + (isPinned ? QStringLiteral(" · Pinned") : QString());
        item.tone = FilePaletteTone::Pink;
        item.symbol = isPinned ? "pin" : "doc.text";
        // cards is a plain pointer, so the weak window is tested before it is used. Root and path
        // are captured by value because the references end with this call.
        item.run = [cards, window, root, path] {
            if (!window) return;
            const std::shared_ptr<WorkspaceCard> card = cards->openers().openFile(root, path, std::nullopt);
            // The file is opened to work in: its editor takes the keys.
            if (auto* text = card ? dynamic_cast<CaretCard*>(&card->model()) : nullptr) text->caret().requestKeys();
        };
        // A file that is not among the hits gets no preset score here.
        if (const auto it = scored.find(pair); it != scored.end()) item.score = it->second;
        items.push_back(std::move(item));
    };
    for (const FileRef& file : tree.pinned()) add(file.root, file.path);
    // Cards of other kinds fail the cast and are passed over.
    for (const auto& card : areas.cards.workspace().cards())
        if (const auto* file = qobject_cast<const FileCardModel*>(&card->model())) add(file->rootId(), file->path());
    for (const RecentItem& recent : areas.recent.items()) {
        if (recent.kind != RecentItem::Kind::File) continue;
        const auto root = recent.payload.find("root");
        const auto path = recent.payload.find("path");
        // Both keys are needed to name a file; a recent entry lacking either is skipped.
        if (root != recent.payload.end() && path != recent.payload.end()) add(root->second, path->second);
    }
    for (const FileRef& folder : filePaletteOpenFolders(areas.projects, tree))
        if (const std::vector<FileEntry>* entries = tree.listing(folder))
            for (const FileEntry& entry : *entries)
                if (!entry.isDirectory) add(folder.root, entry.path);
    if (search.hitsQuery() == trimmed)
        for (const FileHit& hit : search.hits()) add(hit.root, hit.path);
    return items;
}

std::vector<PaletteItem> FilePaletteItems::symbols(const Areas& areas, const QString& query) {
    const QString trimmed = FileSearch::trimmed(query);
    const FileSearch& search = areas.search;
    // Unlike files(), which has pinned and open files to offer for an empty query, symbols come
    // from the search alone, so empty text gives no rows.
    if (trimmed.isEmpty() || search.symbolsQuery() != trimmed) return {};
    std::vector<QString> labels;
    // Built in the order of the hits, so index i below means the same symbol in labels, scores and
    // symbols().
    for (const SymbolHit& hit : search.symbols()) labels.push_back(filePaletteLabel(hit));
    const std::vector<std::int64_t> scores = presetScores(trimmed, labels);
    std::vector<PaletteItem> items;
    CardLookup* cards = &areas.cards;
    QPointer<OpenCards> window(&areas.cards.workspace());
    for (std::size_t i = 0; i < search.symbols().size(); ++i) {
        const SymbolHit& hit = search.symbols()[i];
        const FilePaletteKind kind = filePaletteKindOf(hit.kind);
        PaletteItem item;
        // Line and name are part of the id so that several symbols in one file, even on one line,
        // stay distinct.
        item.id = "s." + hit.root + ":" + hit.path + ":" + std::to_string(hit.line) + ":" + hit.name;
        item.group = PaletteItem::Group::Symbols;
        item.title = labels[i];
        item.subtitle = filePaletteRootName(areas.tree, hit.root) + QStringLiteral(" · ") +
                        QString::fromStdString(hit.path) + QStringLiteral(":") + QString::number(hit.line);
        item.tone = kind.tone;
        // A class gives "c.square". Lowering the letter means that 'T' for a type and 't' for a
        // trait end in the same symbol. The cast picks the char constructor argument from the int
        // that tolower returns.
        item.symbol = std::string(1, static_cast<char>(std::tolower(kind.letter))) + ".square";
        // The one road to a symbol's place: the open card or a new one, the
        // caret at its line and column, the name selected there.
        item.run = [cards, window, hit] {
            if (window) DefinitionOpening::openDefinition(*cards, hit, nullptr);
        };
        item.score = scores[i];
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace tolvan::ui
