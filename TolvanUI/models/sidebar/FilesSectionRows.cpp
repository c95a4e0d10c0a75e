/*
 * Turns pins, roots and folder listings into one flat list of sidebar rows, and builds the context
 * menus for them. A build goes from update through the pins and then the roots, walks open folders
 * depth first, and hands each row to a writer that compares it with the row already at that place.
 * Rows of folder entries may be cached without open mark or spinner, which are laid over a copy at
 * drawing time. Cached rows hold only for the same pin and mark generations, so the caller must
 * change those numbers whenever pins or marks change.
 */
#include "TolvanUI/models/sidebar/FilesSectionRows.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/SearchSkip.h"
#include "TolvanUI/models/cards/CardSymbols.h"
#include "TolvanUI/models/files/SearchScopeAction.h"

namespace tolvan::ui {
namespace {

const QString& filesRowsDot() {
    static const QString dot = QStringLiteral(" · ");
    return dot;
}

QString filesRowsLastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

void filesRowsBadge(SidebarRow& row, const FileRowBadge& badge) {
    row.trailing = SidebarRow::Trailing::Count;
    row.trailingText = badge.text;
    row.trailingRole = badge.role;
    row.trailingHelp = badge.help;
}

// Builds one entry's row from the entry, the pins and the Git marks alone. The result may be
// cached, so anything more read from the input here would also need a generation that voids the
// cached rows.
SidebarRow filesRowsEntry(const FilesSectionRows::Input& input, const std::string& root, int level,
                          const FileEntry& entry, const FileRowMarks& marks) {
    const FileRef ref{root, entry.path};
    SidebarRow row;
    row.level = level;
    row.rootId = root;
    row.path = entry.path;
    row.title = QString::fromStdString(entry.name);
    row.help = FilesSectionRows::entryHelp(entry);
    row.symbolRole = PaletteRole::Secondary;
    // An entry the box cannot open shows why at its end and offers nothing
    // to open: a folder cannot unfold, a file opens no card.
    const bool opens = FilesSectionRows::opens(entry);
    if (!opens) {
        row.titleSecondary = true;
        row.trailing = SidebarRow::Trailing::Warning;
        row.trailingHelp = QString::fromStdString(entry.notSearched->reason());
    }
    if (entry.isDirectory) {
        row.kind = SidebarRow::Kind::Folder;
        row.key = FilesSectionRows::key(row.kind, ref);
        row.foldable = opens;
        row.chevronRoom = !opens;
        row.symbol = FilesSectionRows::folderSymbol(entry);
        row.titleSecondary = entry.gitignored || !opens;
        // The open mark and the spinner are set as the rows are drawn.
        if (!opens) return row;
        // A lookup may be unset, which counts as no badge; calling an empty std::function would
        // throw.
        if (const auto badge = marks.changes ? marks.changes(entry.path) : std::nullopt) filesRowsBadge(row, *badge);
        return row;
    }
    row.kind = SidebarRow::Kind::File;
    row.key = FilesSectionRows::key(row.kind, ref);
    row.chevronRoom = true;
    row.symbol = FilesSectionRows::fileSymbol(entry);
    const std::optional<FileRowMark> mark = marks.file ? marks.file(entry.path) : std::nullopt;
    // An ignored file reads as secondary whatever its mark says.
    if (entry.gitignored) row.titleSecondary = true;
    else if (mark && opens) row.titleRole = mark->role;
    // The word is added even where the colour is not, so an ignored file still names its mark in
    // the tool tip, as in "a.txt · Modified".
    if (mark) row.help += filesRowsDot() + mark->word;
    // Requiring `opens` keeps the pin from replacing the warning set above. The answer becomes
    // part of the row, which is why a change of pins needs a new pinsGeneration.
    if (opens && std::find(input.pinned.begin(), input.pinned.end(), ref) != input.pinned.end()) {
        row.trailing = SidebarRow::Trailing::Symbol;
        row.trailingText = QStringLiteral("pin.fill");
    }
    return row;
}

// How far past the last matched entry a kept row is looked for in order.
constexpr std::size_t kFilesRowsNear = 8;

// Writes the rows over those of the last build, in place: a row equal to the
// one already at its place is left alone, so an unchanged list costs one
// comparison a row and no copies.
struct FilesRowsOut {
    std::vector<SidebarRow>& rows;
    std::size_t at = 0;
    bool changed = false;

    // Forwarding lets a const row be copied only when it must be stored, and a temporary be moved.
    // With old rows A B C and new rows A C, A stays, C replaces B, and finish drops the old C.
    template <class Row>
    void put(Row&& row) {
        if (at < rows.size()) {
            if (!(rows[at] == row)) {
                rows[at] = std::forward<Row>(row);
                changed = true;
            }
        } else {
            rows.push_back(std::forward<Row>(row));
            changed = true;
        }
        ++at;
    }
    // Has to run after the last put: the rows from `at` on are still the last build's and would
    // otherwise stay in the list.
    void finish() {
        if (at == rows.size()) return;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at), rows.end());
        changed = true;
    }
};

// The rows of one folder's entries, from the cache when they still hold.
const std::vector<SidebarRow>& filesRowsBlock(const FilesSectionRows::Input& input, const FileRef& dir, int level,
                                              const std::vector<FileEntry>& entries, FolderRowsCache::Block& block) {
    // A cached row carries its pin symbol, mark colour and level, so a change in any of these
    // voids the whole block. A new block has empty lists and zero generations; if the input's are
    // zero too it passes this test, and its entries go in as one inserted span.
    const bool sameInputs = block.pins == input.pinsGeneration && block.marks == input.marksGeneration &&
                            block.rows.size() == block.entries.size() &&
                            (block.rows.empty() || block.rows.front().level == level);
    if (sameInputs && block.entries == entries) return block.rows;
    // A reread mostly keeps the entries in their order with a few come or
    // gone: the rows of the entries that lead and trail at the same paths
    // are rewritten in place where their entry changed, and only the span
    // between them is matched and spliced, so a few files changing in a
    // large folder cost what changed, not a fresh copy of every row.
    std::size_t lead = 0;
    std::size_t trail = 0;
    if (sameInputs) {
        const std::size_t common = std::min(block.entries.size(), entries.size());
        while (lead < common && block.entries[lead].path == entries[lead].path) ++lead;
        // The cap keeps the two runs from overlapping. Two equal lists of three paths give lead 3
        // and trail 0; without it trail would also reach 3, and the unsigned span lengths below
        // would wrap around.
        while (trail < common - lead &&
               block.entries[block.entries.size() - 1 - trail].path == entries[entries.size() - 1 - trail].path)
            ++trail;
    }
    // The root's marks are asked for at most once per call, and not at all when no row has to be
    // built.
    std::optional<FileRowMarks> marksOnce;
    const auto marks = [&]() -> const FileRowMarks& {
        if (!marksOnce) marksOnce = input.marks ? input.marks(dir.root) : FileRowMarks{};
        return *marksOnce;
    };
    // Indexes the block as it still stands, so both runs must be rewritten before the splice below
    // shifts the rows behind the span.
    const auto rewrite = [&](std::size_t oldAt, std::size_t newAt) {
        if (block.entries[oldAt] == entries[newAt]) return;
        block.rows[oldAt] = filesRowsEntry(input, dir.root, level, entries[newAt], marks());
        block.entries[oldAt] = entries[newAt];
    };
    for (std::size_t i = 0; i < lead; ++i) rewrite(i, i);
    for (std::size_t i = 0; i < trail; ++i) rewrite(block.entries.size() - 1 - i, entries.size() - 1 - i);
    // The span is [lead, oldEnd) in the old lists and [lead, newEnd) in the new one. Old paths a b
    // c d against a b x c d give lead 2, trail 2, oldEnd 2 and newEnd 3: nothing to drop, one row
    // to insert at 2.
    const std::size_t oldEnd = sameInputs ? block.entries.size() - trail : block.entries.size();
    const std::size_t newEnd = entries.size() - trail;
    // Between them an entry's old row is looked for just after the last one
    // found; only an entry further away builds the map of the span's paths.
    std::unordered_map<std::string_view, std::size_t> before;
    bool mapped = false;
    std::size_t next = lead;
    const auto oldRowOf = [&](const FileEntry& entry) -> std::optional<std::size_t> {
        if (!sameInputs) return std::nullopt;
        // With an old span q r s and a new one r s t, r is found at offset 1 and s at 2 without
        // the map; t meets an empty window, has the map built and turns out to be new.
        for (std::size_t i = next; i < std::min(oldEnd, next + kFilesRowsNear); ++i)
            if (block.entries[i].path == entry.path) return i;
        if (!mapped) {
            before.reserve(oldEnd - lead);
            // The keys are views of the path strings inside block.entries, so that vector must not
            // change while the map is in use.
            for (std::size_t i = lead; i < oldEnd; ++i) before.emplace(block.entries[i].path, i);
            mapped = true;
        }
        const auto found = before.find(entry.path);
        if (found == before.end()) return std::nullopt;
        return found->second;
    };
    std::vector<SidebarRow> rows;
    rows.reserve(newEnd - lead);
    for (std::size_t at = lead; at < newEnd; ++at) {
        const FileEntry& entry = entries[at];
        const std::optional<std::size_t> kept = oldRowOf(entry);
        if (kept) next = *kept + 1;
        // The span's old rows are dropped below, so an unchanged one moves over.
        if (kept && block.entries[*kept] == entry) rows.push_back(std::move(block.rows[*kept]));
        else rows.push_back(filesRowsEntry(input, dir.root, level, entry, marks()));
    }
    // The old path lookup points into the entries replaced next.
    before.clear();
    const auto oldFrom = static_cast<std::ptrdiff_t>(lead);
    const auto oldTo = static_cast<std::ptrdiff_t>(oldEnd);
    // No old row can be used, so lead and trail are both 0 and `rows` covers the whole listing.
    if (!sameInputs) {
        block.rows = std::move(rows);
        block.entries = entries;
    } else if (rows.size() == oldEnd - lead) {
        // Equal span lengths mean that nothing behind the span moves, so both lists are
        // overwritten in place.
        std::move(rows.begin(), rows.end(), block.rows.begin() + oldFrom);
        std::copy(entries.begin() + oldFrom, entries.begin() + static_cast<std::ptrdiff_t>(newEnd),
                  block.entries.begin() + oldFrom);
    } else {
        // Both lists are cut and filled at the same offsets, which keeps row i the row of entry i;
        // the lookup and the rewriting above index them together.
        block.rows.erase(block.rows.begin() + oldFrom, block.rows.begin() + oldTo);
        block.rows.insert(block.rows.begin() + oldFrom, std::make_move_iterator(rows.begin()),
                          std::make_move_iterator(rows.end()));
        block.entries.erase(block.entries.begin() + oldFrom, block.entries.begin() + oldTo);
        block.entries.insert(block.entries.begin() + oldFrom, entries.begin() + oldFrom,
                             entries.begin() + static_cast<std::ptrdiff_t>(newEnd));
    }
    block.pins = input.pinsGeneration;
    block.marks = input.marksGeneration;
    return block.rows;
}

// Writes each open subfolder's entries right after its own row, which gives the depth-first order.
// A folder without a listing adds no rows and is not noted as drawn, so update drops any block
// cached for it.
void filesRowsFolder(const FilesSectionRows::Input& input, const FileRef& dir, int level, FilesRowsOut& out,
                     std::set<FileRef>& drawn) {
    const auto listing = input.listings.find(dir);
    if (listing == input.listings.end()) return;
    drawn.insert(dir);
    FolderRowsCache::Block scratch;
    FolderRowsCache::Block& block = input.cache ? input.cache->blocks[dir] : scratch;
    // With a cache, `rows` refers into a block of the map while the recursion below may add
    // further blocks. That works because std::map keeps references to its elements valid across
    // insertions; a container that moves its elements would leave this loop with a dangling
    // reference.
    const std::vector<SidebarRow>& rows = filesRowsBlock(input, dir, level, listing->second, block);
    for (const SidebarRow& kept : rows) {
        if (kept.kind != SidebarRow::Kind::Folder) {
            out.put(kept);
            continue;
        }
        // A copy, since the cached row must not take on the open mark or the spinner: neither is
        // covered by the generations.
        SidebarRow row = kept;
        const FileRef ref{dir.root, row.path};
        // A folder that cannot unfold stays closed even when its ref is in the expanded set.
        row.open = row.foldable && input.expanded.contains(ref);
        if (input.loading.contains(ref)) {
            row.trailing = SidebarRow::Trailing::Spinner;
            row.trailingText.clear();
        }
        const bool open = row.open;
        out.put(std::move(row));
        if (open) filesRowsFolder(input, ref, level + 1, out, drawn);
    }
}

}  // namespace

// The tag keeps rows of one ref apart: a file both pinned and listed has the keys "p:" and "f:"
// with the same rest. A root's path is empty, so its key ends in the NUL.
QString FilesSectionRows::key(SidebarRow::Kind kind, const FileRef& ref) {
    QChar tag = u'f';
    if (kind == SidebarRow::Kind::Pinned) tag = u'p';
    else if (kind == SidebarRow::Kind::Root) tag = u'r';
    else if (kind == SidebarRow::Kind::Folder) tag = u'd';
    // A NUL cannot stand in a root id or a path, so the two never run together.
    return QString(tag) + u':' + QString::fromStdString(ref.root) + QChar(0) + QString::fromStdString(ref.path);
}

// A folder skipped because it is ignored reads "build · Gitignored · Not searched"; other kinds of
// skip give their own reason as the last part.
QString FilesSectionRows::entryHelp(const FileEntry& entry) {
    QString help = QString::fromStdString(entry.path);
    if (entry.gitignored) help += filesRowsDot() + QStringLiteral("Gitignored");
    if (entry.notSearched) {
        help += filesRowsDot();
        help += entry.notSearched->kind.rawValue == SearchSkip::Kind::kGitignored
                    ? QStringLiteral("Not searched")
                    : QString::fromStdString(entry.notSearched->reason());
    }
    return help;
}

bool FilesSectionRows::opens(const FileEntry& entry) { return entry.opens(); }

QString FilesSectionRows::folderSymbol(const FileEntry& entry) {
    // A skip of kind kInside does not count as the folder's own, so such a folder keeps the plain
    // symbol.
    const bool own = entry.notSearched && entry.notSearched->kind.rawValue != SearchSkip::Kind::kInside;
    return own ? QStringLiteral("folder.badge.minus") : QStringLiteral("folder");
}

QString FilesSectionRows::fileSymbol(const FileEntry& entry) {
    // Being a link wins over the name, so a linked "a.txt" shows the arrow and not the symbol for
    // its name.
    if (entry.isSymlink) return QStringLiteral("arrow.up.right.square");
    return CardSymbols::fileSymbolName(QString::fromStdString(entry.name));
}

std::vector<SidebarRow> FilesSectionRows::rows(const Input& input) {
    std::vector<SidebarRow> rows;
    update(input, rows);
    return rows;
}

// Whatever `rows` held is replaced, but the result reports change against exactly that content, so
// it should be the list last shown.
bool FilesSectionRows::update(const Input& input, std::vector<SidebarRow>& rows) {
    FilesRowsOut out{rows};
    std::set<FileRef> drawn;
    if (input.cache) {
        // An estimate from the blocks of the last build, so that a longer list does not reallocate
        // step by step. Folders opened since then are not counted and may still make it grow.
        std::size_t wanted = input.pinned.size() + input.roots.size();
        for (const auto& [dir, block] : input.cache->blocks) wanted += block.rows.size();
        if (wanted > rows.capacity()) rows.reserve(wanted);
    }
    for (const FileRef& pin : input.pinned) {
        SidebarRow row;
        row.kind = SidebarRow::Kind::Pinned;
        row.key = key(row.kind, pin);
        row.rootId = pin.root;
        row.path = pin.path;
        row.symbol = QStringLiteral("pin.fill");
        row.symbolRole = PaletteRole::Pink;
        // A pin on a root itself has an empty path, so the root id serves as its title.
        row.title = pin.path.empty() ? QString::fromStdString(pin.root) : filesRowsLastComponent(pin.path);
        const std::optional<std::string> rootName = input.rootName ? input.rootName(pin.root) : std::nullopt;
        row.trailing = SidebarRow::Trailing::Tag;
        row.trailingText = QString::fromStdString(rootName.value_or(pin.root));
        row.help = QString::fromStdString(pin.root) + filesRowsDot() + QString::fromStdString(pin.path);
        row.trailingHelp = row.help;
        out.put(std::move(row));
    }
    for (const FileRoot& root : input.roots) {
        const FileRef top{root.id, std::string()};
        SidebarRow row;
        row.kind = SidebarRow::Kind::Root;
        row.key = key(row.kind, top);
        row.rootId = root.id;
        row.foldable = true;
        row.open = input.rootOpen ? input.rootOpen(root.id) : true;
        row.title = QString::fromStdString(root.name);
        row.help = QString::fromStdString(root.path);
        const FileRowMarks marks = input.marks ? input.marks(root.id) : FileRowMarks{};
        const auto badge = marks.changes ? marks.changes(std::string()) : std::nullopt;
        // Spinner and count share the one trailing slot, and loading wins.
        if (input.loading.contains(top)) row.trailing = SidebarRow::Trailing::Spinner;
        else if (badge) filesRowsBadge(row, *badge);
        const bool open = row.open;
        out.put(std::move(row));
        if (open) filesRowsFolder(input, top, 1, out, drawn);
    }
    out.finish();
    // Has to wait until the roots are walked, as `drawn` fills up along the way. An open folder
    // inside a closed one loses its block too and is built anew when it shows again.
    if (input.cache) std::erase_if(input.cache->blocks, [&](const auto& kept) { return !drawn.contains(kept.first); });
    return out.changed;
}

std::vector<MenuItemData> FilesSectionRows::pinnedMenu() {
    return {MenuItemData::action(QString::fromLatin1(kUnpin), QStringLiteral("Unpin")),
            MenuItemData::action(QString::fromLatin1(kCopyPath), QStringLiteral("Copy Path"))};
}

std::vector<MenuItemData> FilesSectionRows::rootMenu(const FileRoot& root) {
    std::vector<MenuItemData> items{MenuItemData::action(QString::fromLatin1(kReload), QStringLiteral("Reload")),
                                    MenuItemData::action(QString::fromLatin1(kCopyPath), QStringLiteral("Copy Path"))};
    // A repository leaves the box through the Git list, not here.
    if (!root.isRepo) {
        items.push_back(MenuItemData::separator());
        items.push_back(
            MenuItemData::action(QString::fromLatin1(kRemove),
                                 QStringLiteral("Remove ") + QString::fromStdString(root.name) + QStringLiteral("…")));
    }
    return items;
}

std::vector<MenuItemData> FilesSectionRows::folderMenu(const FileEntry& entry) {
    std::vector<MenuItemData> items{MenuItemData::action(QString::fromLatin1(kReload), QStringLiteral("Reload")),
                                    MenuItemData::action(QString::fromLatin1(kCopyPath), QStringLiteral("Copy Path")),
                                    MenuItemData::separator()};
    // Stop or start searching the folder; where the scope cannot change it
    // alone, why search skips it, as a note that cannot be chosen.
    if (const auto scope = SearchScopeAction::of(entry)) {
        // The scope action is tried first, so a skipped folder whose scope can be changed gets the
        // action and not the note.
        items.push_back(MenuItemData::action(QString::fromLatin1(kSearchScope), scope->title));
    } else if (entry.notSearched) {
        const SearchSkip& skip = *entry.notSearched;
        // An exclusion names the pattern behind it: "dist" reads Excluded by “dist” in Settings.
        const QString title = skip.kind.rawValue == SearchSkip::Kind::kExcluded
                                  ? QStringLiteral("Excluded by “") +
                                        QString::fromStdString(skip.pattern.value_or("")) +
                                        QStringLiteral("” in Settings")
                                  : QString::fromStdString(skip.reason());
        items.push_back(MenuItemData::action(QString::fromLatin1(kSearchNote), title, false));
    }
    return items;
}

std::vector<MenuItemData> FilesSectionRows::unopenableMenu(const FileEntry& entry) {
    return {MenuItemData::action(QString::fromLatin1(kCopyPath), QStringLiteral("Copy Path")),
            MenuItemData::separator(),
            MenuItemData::action(QString::fromLatin1(kSearchNote),
                                 QString::fromStdString(entry.notSearched ? entry.notSearched->reason() : ""), false)};
}

// Pin and Unpin share the first place, so the caller has to pass the file's current pin state.
std::vector<MenuItemData> FilesSectionRows::fileMenu(bool pinned) {
    return {pinned ? MenuItemData::action(QString::fromLatin1(kUnpin), QStringLiteral("Unpin"))
                   : MenuItemData::action(QString::fromLatin1(kPin), QStringLiteral("Pin")),
            MenuItemData::action(QString::fromLatin1(kCopyPath), QStringLiteral("Copy Path"))};
}

}  // namespace tolvan::ui
