#pragma once
// The patch view of a diff card: its layout, the patch state edits it makes
// (folded hunks, revealed lines) and the hunk actions each file offers now,
// the reader's place per file, the keyboard focus it is asked to take, and
// the documents for the current layout, state, context and font, built off
// the GUI thread on demand into the per-file store. One build per path runs
// at a time; what is wanted meanwhile is built when it ends, and a build
// from before a new summary applies nothing. GUI thread only; after its
// await the part checks itself.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanUI/models/diff/DiffContext.h"
#include "TolvanUI/models/diff/DiffFiles.h"
#include "TolvanUI/models/diff/DiffStaging.h"
#include "TolvanUI/models/patch/ContextFile.h"
#include "TolvanUI/models/patch/PatchAction.h"
#include "TolvanUI/models/patch/PatchAnchor.h"
#include "TolvanUI/models/patch/PatchLayout.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"

namespace tolvan::ui {

class DiffPatch : public QObject {
    Q_OBJECT
public:
    using Documents = DiffFiles::Documents;
    using DocumentKey = DiffFiles::DocumentKey;
    using DocumentsReady = std::function<void(const std::string& path, const Documents& documents)>;
    using Detach = std::function<QCoro::Task<>(std::function<void()>)>;
    using FontSource = std::function<EditorFontChoices()>;

    static constexpr double kFontDifference = -1.5;

    // What the patch view reads and writes of its card, by reference: the
    // card owns this part and outlives it.
    struct Card {
        DiffFiles& files;
        DiffStaging& staging;
        DiffContext& context;
        const Detach& detach;
        const FontSource& font;
    };

    explicit DiffPatch(Card card, QObject* parent = nullptr);

    PatchLayout layout() const { return layout_; }
    void setLayout(PatchLayout layout);
    // Plain: read and written only by the patch pane; a reload keeps it.
    std::map<std::string, PatchAnchor>& scrollMemory() { return scrollMemory_; }
    int focusRequest() const { return focusRequest_; }
    // Asks the file diff pane to take the keyboard focus.
    void requestFocus();

    // The patch font of this moment: the editor family, the editor size
    // less 1.5, never below 8.
    EditorFontChoices font() const;
    // The stored state with the hunk actions the file may offer now.
    PatchState state(const std::string& path) const;
    DocumentKey keyFor(const std::string& path, PatchLayout layout, const PatchState& state,
                       const ContextFile* context) const;
    // The documents for the current layout, state, context and font, or
    // none while they are built; `onReady` is called with them then.
    std::optional<Documents> documents(const std::string& path, DocumentsReady onReady);
    bool isBuilding(const std::string& path) const { return building_.contains(path); }
    // What is wanted of `path` goes (the file left the store), or of every file.
    void forget(const std::string& path) { wanted_.erase(path); }
    void clear() { wanted_.clear(); }

    void perform(const PatchAction& action, const std::string& path);
    void toggleHunk(const std::string& path, int hunk);
    void collapseAll(const std::string& path, int hunk);
    void toggleAllHunks(const std::string& path);

Q_SIGNALS:
    void layoutChanged();   // layout
    void focusRequested();  // focusRequest

private:
    struct Wanted {
        DocumentKey key;
        std::optional<ContextFile> context;
    };

    void build(const std::string& path);
    QCoro::Task<> runBuild(std::string path, Wanted wanted, PatchSource source, std::uint64_t generation);

    Card card_;
    PatchLayout layout_ = PatchLayout::Unified;
    std::map<std::string, PatchAnchor> scrollMemory_;
    int focusRequest_ = 0;
    std::map<std::string, Wanted> wanted_;
    std::set<std::string> building_;
    DocumentsReady ready_;
};

}  // namespace tolvan::ui
