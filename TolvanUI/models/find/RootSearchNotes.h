#pragma once
// What the box keeps out of a root's search, said where the user searches:
// a root whose walk stopped at the file cap searches only the files it took,
// and a folder's subfolders that are Git repositories of their own are never
// entered by its walk. Read from the root's scope report and its top
// folder's listing (which marks those repositories). GUI thread only for
// `ask`; the rest is pure.

#include <expected>
#include <functional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

struct RootSearchNote {
    std::string root;
    bool capped = false;                    // its walk stopped at the file cap
    std::vector<std::string> repositories;  // top folders that are repositories of their own
    bool operator==(const RootSearchNote&) const = default;
};

class RootSearchNotes {
public:
    using RootName = std::function<QString(const std::string& rootId)>;
    using ScopeOutcome = std::expected<SearchScopeInfo, APIError>;
    using ListingOutcome = std::expected<std::vector<FileEntry>, APIError>;
    static constexpr std::size_t kNamed = 3;  // repositories named before "and n more"

    // The notes of the roots that leave files out, in root order, from one
    // scope report and one top listing per root (a failed one, such as an
    // older box's, adds nothing).
    static std::vector<RootSearchNote> of(const std::vector<std::string>& roots,
                                          const std::vector<ScopeOutcome>& scopes,
                                          const std::vector<ListingOutcome>& listings);
    // Asks the box for the scope reports of `roots` and for the top folders
    // of `folderRoots` (the plain folders among them), all at once. Never fails.
    static QCoro::Task<std::vector<RootSearchNote>> ask(ClientCalls calls, std::vector<std::string> roots,
                                                        std::vector<std::string> folderRoots);
    // In sentences: "web stopped at 100,000 files: its search covers only
    // those." and the repositories of its own a folder holds.
    static QString text(const RootSearchNote& note, const RootName& rootName);
};

}  // namespace tolvan::ui
