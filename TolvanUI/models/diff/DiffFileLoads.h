#pragma once
// The file loads of a diff card: selecting a file, loading one file's diff
// with its patch source and first documents into the per-file store, the
// two sides of a partly staged file, and stepping through the list. A file
// diff is applied only while the card's generation and the summary's ends
// are the ones it was asked under and no newer request for the same path
// was made. GUI thread only; the card owns this and every part it reads,
// and after each await a load checks this object.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class DiffBlame;
class DiffChangeList;
class DiffContext;
class DiffFiles;
class DiffPatch;
class DiffRangeEnds;
class DiffResult;
class DiffStaging;

class DiffFileLoads : public QObject {
public:
    using Detach = std::function<QCoro::Task<>(std::function<void()>)>;

    // The summary's ends and the document generation an answer was asked under.
    struct AskedUnder {
        std::uint64_t generation = 0;
        std::string base;
        std::string head;
    };

    // What the loads read and write of their card.
    struct Card {
        const ClientCalls& calls;
        const std::string& repoID;
        const std::optional<std::string>& selected;
        std::function<void(std::optional<std::string>)> setSelected;
        const Detach& detach;
        DiffRangeEnds& range;
        DiffResult& result;
        DiffFiles& files;
        DiffChangeList& list;
        DiffStaging& staging;
        DiffBlame& blame;
        DiffContext& context;
        DiffPatch& patch;
    };

    explicit DiffFileLoads(Card card);

    // Shows `path`: its stored diff, or a load of it.
    void selectFile(const std::string& path);
    QCoro::Task<> loadFileDiff(std::string path);
    // A partly staged file's two sides (HEAD against the index, the index
    // against the working tree), from which each of its hunks offers only
    // the stage, unstage or rollback that applies to it.
    QCoro::Task<> loadHunkSides(std::string path);
    // Moves the selection by `delta` through the list's order, clamped.
    void stepSelection(int delta);

    // The summary's entry for `path`, if it lists it.
    const GitFileChange* change(const std::string& path) const;
    AskedUnder askedNow() const;
    bool stillCurrent(const AskedUnder& asked) const;

private:
    std::vector<std::string> listedPaths() const;

    Card card_;
    std::map<std::string, std::uint64_t> hunkSidesAsked_;
    // The newest file diff request per path, by its number.
    std::map<std::string, std::uint64_t> fileRequests_;
    std::uint64_t fileSerial_ = 0;
};

}  // namespace tolvan::ui
