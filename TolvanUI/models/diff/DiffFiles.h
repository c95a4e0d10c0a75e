#pragma once
// The per-file store of a diff card: the diffs of the files shown with their
// patch sources, a partly staged file's two sides, the patch state of each
// file, the 12 recent files and the built documents, kept for at most 12
// paths. The card's loads and the patch view write it; everything a new
// summary makes stale goes at once, and the generation moves so that a load
// or build asked before then applies nothing. GUI thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanUI/models/patch/PatchLayout.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"

namespace tolvan::ui {

class PatchDocument;

class DiffFiles : public QObject {
    Q_OBJECT
public:
    // One document for the unified layout; two (old side, new side) for split.
    using Documents = std::vector<std::shared_ptr<const PatchDocument>>;
    // Hears each file that left the recent files, once this store forgot it.
    using OnDropped = std::function<void(const std::string& path)>;

    // Everything that shapes a file's built documents.
    struct DocumentKey {
        std::string path;
        PatchLayout layout = PatchLayout::Unified;
        PatchState state;
        int contextLines = -1;  // lines of the file's context, -1 without one
        QString fontFamily;
        double fontSize = 0;  // the patch font size
        bool operator==(const DocumentKey&) const = default;
    };

    // A partly staged file's two sides, read for the status they were asked
    // under; a new status drops them.
    struct HunkSides {
        GitFileDiff staged;    // HEAD against the index
        GitFileDiff unstaged;  // the index against the working tree
    };

    static constexpr std::size_t kRecentFiles = 12;
    static constexpr std::size_t kDocumentPaths = 12;

    // `selected` is the card's selected file, read by reference (the card
    // owns this store and outlives it): it never leaves the recent files.
    DiffFiles(const std::optional<std::string>& selected, OnDropped onDropped, QObject* parent = nullptr);

    const std::map<std::string, GitFileDiff>& diffs() const { return diffs_; }
    const std::optional<std::string>& loadingFile() const { return loadingFile_; }
    const std::optional<APIError>& error() const { return error_; }
    const std::vector<std::string>& recent() const { return recent_; }
    const std::map<std::string, PatchState>& states() const { return states_; }
    const std::map<std::string, PatchSource>& sources() const { return sources_; }
    const std::map<std::string, HunkSides>& hunkSides() const { return hunkSides_; }
    const std::vector<std::string>& documentPaths() const { return documentPaths_; }
    std::size_t cachedDocumentSets() const { return documentCache_.size(); }
    std::uint64_t generation() const { return generation_; }

    void setLoadingFile(std::optional<std::string> path);
    // The file's diff failed to load: its former one goes.
    void fail(const std::string& path, APIError error);
    // A file's fresh diff with its patch source and first documents; it
    // becomes the newest recent file and the last failure goes.
    const GitFileDiff& take(const std::string& path, GitFileDiff diff, PatchSource source, Documents documents,
                            const DocumentKey& key);
    // Makes `path` the newest recent file; the oldest beyond 12 (never the
    // selected one) is forgotten.
    void rememberRecent(const std::string& path);

    // The stored state of `path`, or the default one.
    PatchState state(const std::string& path) const;
    void writeState(const std::string& path, PatchState state);

    // The documents built for `key`, or none.
    const Documents* cached(const DocumentKey& key) const;
    // Keeps one set per path and layout, for the 12 paths used last.
    void storeDocuments(Documents documents, const DocumentKey& key);

    void setHunkSides(const std::string& path, HunkSides sides);
    void dropHunkSides(const std::string& path) { hunkSides_.erase(path); }
    void clearHunkSides() { hunkSides_.clear(); }

    // A new summary, in the card's order: the diffs but `shown`'s go, then
    // the states, then the sources, recent files and documents with a new
    // generation.
    void keepOnly(const std::optional<std::string>& shown);
    void clearStates();
    void clearDocuments();

Q_SIGNALS:
    void changed();        // diffs, loadingFile, error, hunkSides
    void statesChanged();  // states

private:
    void drop(const std::string& path);

    const std::optional<std::string>& selected_;
    OnDropped onDropped_;
    std::map<std::string, GitFileDiff> diffs_;
    std::map<std::string, HunkSides> hunkSides_;
    std::optional<std::string> loadingFile_;
    std::optional<APIError> error_;
    std::map<std::string, PatchState> states_;
    std::map<std::string, PatchSource> sources_;
    std::vector<std::pair<DocumentKey, Documents>> documentCache_;
    std::vector<std::string> documentPaths_;
    std::vector<std::string> recent_;
    std::uint64_t generation_ = 0;
};

}  // namespace tolvan::ui
