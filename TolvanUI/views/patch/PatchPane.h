#pragma once
// The patch of a diff card's selected file: one PatchScrollView for the
// unified layout, or the old side and the new side next to each other with
// a 1 px divider for the split layout, their vertical positions kept in
// step. The documents come from the card model (DiffCardModel::documents:
// at once from its cache, or later through its ready callback; a late
// answer for a file no longer selected is dropped). The pane keeps the
// reader's place when the file's documents are rebuilt (a hunk collapsed,
// lines revealed, a hunk staged) and, through the model's scroll memory,
// when the card goes to another file and back. It turns the text views'
// clicks and single keys into model calls and feeds the blame to the
// gutters. It decides nothing about what is built. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanUI/models/patch/PatchAction.h"
#include "TolvanUI/models/patch/PatchAnchor.h"
#include "TolvanUI/models/patch/PatchBlame.h"

namespace tolvan::ui {

class DiffCardModel;
class PatchDocument;
class PatchScrollView;
class Prefs;

class PatchPane : public QWidget {
    Q_OBJECT
public:
    using Documents = std::vector<std::shared_ptr<const PatchDocument>>;
    // Whether the card that holds the pane is the window's active card.
    using IsActiveCard = std::function<bool()>;

    // Shows the model's selected file and follows the model: its selection,
    // layout, patch states, context, loaded files, status, permissions,
    // blame and focus requests. Holds the model weakly.
    explicit PatchPane(DiffCardModel& model, QWidget* parent = nullptr);
    ~PatchPane() override;

    // Asks the model again for the selected file's documents and blame and
    // acts on a new focus request: what every change of the model runs.
    void refresh();
    // Runs refresh() when the editor font settings change.
    void watchFont(Prefs& prefs);
    // Lets the pane take the keyboard focus when it first shows documents
    // (and whenever it is shown again), but only while this says its card
    // is the active one and no other widget of the window has the focus.
    void setIsActiveCard(IsActiveCard isActive) { isActiveCard_ = std::move(isActive); }

    // What is shown: one pane per document, left to right.
    const std::vector<PatchScrollView*>& panes() const { return panes_; }
    const std::optional<std::string>& shownPath() const { return path_; }
    const Documents& documents() const { return documents_; }

    // The steps of showing, also used on their own.
    void showDocuments(Documents documents, const std::string& path);
    // The row at the top of the first pane and how far below the visible
    // top it starts; none without a shown document.
    std::optional<PatchAnchor> currentAnchor() const;
    // Every pane to the anchor's first known row (the top without one),
    // back at the left edge when `resetX`.
    void scrollTo(const std::optional<PatchAnchor>& anchor, bool resetX);
    void offerFocus();
    // Each pane's definition links ask the diff's box, in its repository,
    // for the shown path; none without the model.
    void updateLinkers();

    // What the text views report, by the index of the pane they sit in.
    void perform(const PatchAction& action, int row, bool alt, int pane);
    bool handleKey(const QString& key, int pane);

    static constexpr int kDividerWidth = 1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void makePanes(int count);
    void layoutPanes();
    void setBlame(std::optional<PatchBlame> blame);
    void scrolled(int leader);
    bool runHunkKey(GitStageCommand command, int keyPane);
    void rememberPlace();
    QRect dividerRect() const;

    QPointer<DiffCardModel> model_;
    std::optional<std::string> wantedPath_;
    int focusRequest_ = 0;
    std::vector<PatchScrollView*> panes_;
    std::optional<std::string> path_;
    Documents documents_;
    std::optional<PatchAnchor> pendingAnchor_;
    bool syncing_ = false;
    std::optional<PatchBlame> blame_;
    bool offeredFocus_ = false;
    IsActiveCard isActiveCard_;
};

}  // namespace tolvan::ui
