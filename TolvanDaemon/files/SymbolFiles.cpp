/*
 * Answers symbol requests by root id. A query looks up the root in the file service, resolves its
 * folder through rootRealPath and hands both to the symbol index, so an unknown id or a vanished
 * folder throws before the index is asked. Rebuild, unload and delete go through the file service
 * instead, which is given the symbol index at construction.
 */
#include "TolvanDaemon/files/SymbolFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileIndexSymbolSource.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/PathGuard.h"
#include "TolvanDaemon/symbols/SymbolIndex.h"
#include "TolvanSymbols/index/PackLanguages.h"
#include "TolvanSymbols/index/SymbolSearch.h"

namespace tolvan {
namespace {

constexpr auto kStaleTemporaryAge = std::chrono::seconds(60);

// Minutes become seconds, so 5 gives 300. Without a setting the limit is infinite, and no idle
// time reaches it.
double idleLimitOf(const StorageRules& rules) {
    return rules.closedProjectMinutes ? static_cast<double>(*rules.closedProjectMinutes) * 60.0
                                      : std::numeric_limits<double>::infinity();
}

}  // namespace

std::shared_ptr<SymbolFiles> SymbolFiles::create(const std::filesystem::path& dataDir,
                                                 std::shared_ptr<FileService> files,
                                                 std::shared_ptr<const SymbolLanguages> languages) {
    SymbolIndex::Options options;
    options.files = std::make_shared<FileIndexSymbolSource>(files->sharedIndex());
    // A null `languages` falls back to the pack's own set.
    options.languages = languages ? std::move(languages) : std::make_shared<const PackLanguages>();
    options.cacheDir = dataDir / "index";
    options.idleLimit = idleLimitOf(files->storage().storageRules());
    // Runs before the index below is constructed, so it cannot meet a temporary file of that
    // index.
    SymbolIndex::removeStaleTemporaries(*options.cacheDir, kStaleTemporaryAge);
    // Older boxes made the folder 0755; a root's symbols are its owner's alone.
    struct stat st {};
    // lstat does not follow a link, so a link named "index" fails the folder test and its target
    // keeps its mode. The mask 07777 also covers the set-id and sticky bits, so a folder with one
    // of them set is reset too.
    if (::lstat(options.cacheDir->c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 07777) != 0700)
        ::chmod(options.cacheDir->c_str(), 0700);
    // `files` is given away only here, after its index and storage rules have been read above.
    return std::make_shared<SymbolFiles>(std::move(files), std::make_shared<SymbolIndex>(std::move(options)));
}

SymbolFiles::SymbolFiles(std::shared_ptr<FileService> files, std::shared_ptr<SymbolIndex> index)
    : files_(std::move(files)), index_(std::move(index)) {
    // Hands the file service the same index the queries use, so both work on one set of tables.
    files_->useSymbolIndex(index_);
}

std::vector<SymbolHit> SymbolFiles::definitions(const std::string& rootId, const std::string& name,
                                                const SymbolContext& context) {
    const FileRoot root = files_->root(rootId);  // notFound "no file root <id>"
    const std::string trimmed(trimWhitespaceAndLineEnds(name));
    // A blank name or a lone "$" has no definition to look for. The root id was checked before
    // this, but its folder was not, so such a name gives an empty list even when the folder is
    // gone.
    if (trimmed.empty() || trimmed == "$") return {};
    return index_->definitions(root.id, rootRealPath(root), root.isRepo, trimmed, context);
}

std::vector<SymbolHit> SymbolFiles::symbols(const std::string& rootId, const std::string& query, std::int64_t limit) {
    const FileRoot root = files_->root(rootId);
    const std::string trimmed(trimWhitespaceAndLineEnds(query));
    if (trimmed.empty()) return {};
    const std::string rootReal = rootRealPath(root);
    // The limit is forced into 1 to 500: 0 or a negative number asks for one hit, and 9000 for
    // 500.
    return SymbolSearch::search(*index_->table(root.id, rootReal, root.isRepo), trimmed,
                                std::clamp<std::int64_t>(limit, 1, kMaxSymbolHits), root.id);
}

SymbolStatus SymbolFiles::status(const std::string& rootId) {
    const FileRoot root = files_->root(rootId);
    return index_->status(root.id, rootRealPath(root), root.isRepo);
}

// The file service drops, unloads and warms both indexes of a root.
void SymbolFiles::rebuildIndex(const std::string& rootId) { files_->storage().rebuildIndex(rootId); }

std::int64_t SymbolFiles::unloadIndex(const std::string& rootId) { return files_->storage().unloadIndex(rootId); }

void SymbolFiles::deleteIndex(const std::string& rootId) {
    // Forgetting drops the symbol table, whose index names and removes the
    // cache file itself, and only for a root key that is a safe file name;
    // the id is never joined to a path here.
    files_->forget(rootId);
}

}  // namespace tolvan
