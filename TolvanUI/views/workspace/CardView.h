#pragma once
// One open card: the header (kind, title, unsaved mark, context chips, the
// file card's actions, flag, split, focus and close buttons), a hairline,
// and the card's own view; all of it on the card's surface with its
// corners, the active outline and the production band. The frame carries
// the card's id as the `cardId` property, so a click or the key focus
// anywhere inside finds its card. The view reads the workspace and the card
// and redraws, one turn later, when they change; every button makes one
// workspace, preference or card model call. The body and the file card's
// actions are built on the card's model and go the moment the card ends,
// whenever the frame itself goes. GUI thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/scope/WorkspaceAreas.h"
#include "TolvanUI/models/workspace/CardChips.h"
#include "TolvanUI/models/workspace/CardHeaderPlan.h"

class QBoxLayout;
class QLabel;

namespace tolvan::ui {

struct CardContext;
class Chip;
class CardTitle;
class CardViewFileActions;
class HeaderRule;
class IconButton;
class KindBadge;
class Prefs;
class DeckWorkspace;
class WorkspaceCard;

class CardView : public QWidget {
    Q_OBJECT
public:
    // Builds the body of a card; nullptr leaves the card to the stored-body
    // view (a StoredCardModel) or the "no view" text.
    using ContentFactory = std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget* parent)>;
    // The window's worktree with a checkout id, none when it has not loaded it.

    static constexpr const char* kNoViewText = "There is no view for this card kind.";

    // `fills`: the card fills the column alone or as a column of a split.
    CardView(const WorkspaceAreas& areas, Prefs& prefs, std::shared_ptr<WorkspaceCard> card, bool fills,
             QWidget* parent = nullptr);
    ~CardView() override;

    // The view of each card kind, set once per kind by the program before
    // windows open; a kind without one falls back as above.
    static void setContentFactory(CardKind kind, ContentFactory factory);

    const Uuid& cardId() const { return id_; }
    // The card shown; none once it ended.
    std::shared_ptr<WorkspaceCard> card() const { return card_.lock(); }
    bool fills() const { return fills_; }
    const CardHeaderPlan& plan() const { return plan_; }
    // Parts, for the tests.
    IconButton* flagButton() const { return flag_; }
    IconButton* splitButton() const { return split_; }
    IconButton* focusButton() const { return focus_; }
    IconButton* closeButton() const { return close_; }
    Chip* originChip() const { return originChip_; }
    QWidget* detailChip() const { return detailChip_; }
    Chip* gitignoredChip() const { return gitignoredChip_; }
    const CardChips& chips() const { return chips_; }
    // The file card's actions; nullptr for other kinds.
    CardViewFileActions* fileActions() const { return fileActions_; }
    QWidget* header() const { return header_; }
    QWidget* content() const { return content_; }
    CardTitle* titleView() const { return title_; }
    HeaderRule* rule() const { return hairline_; }
    // Reads everything again now (the change signals do it one turn later).
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void dropBody();
    void buildHeader();
    void buildContent();
    void fitChips();
    void showChips(const CardChips& chips);
    CardChipLookups chipLookups() const;
    bool productionConnection() const;

    const WorkspaceAreas areas_;
    Prefs& prefs_;
    DeckWorkspace& workspace_;
    std::weak_ptr<WorkspaceCard> card_;
    Uuid id_;
    bool fills_;
    CoalescedCall refreshOnce_{this, [this] { refresh(); }};
    CardHeaderPlan plan_;
    // What the frame itself paints (corners, outline, production band): a
    // refresh repaints the whole card only when this changed, so a model
    // change per keystroke repaints just the parts that changed.
    struct FrameLook {
        int cornerRadius = 0;
        bool showsActive = false;
        bool isFlush = false;
        bool production = false;
        bool operator==(const FrameLook&) const = default;
    };
    std::optional<FrameLook> painted_;
    CardChips chips_;
    bool chipsBuilt_ = false;

    QWidget* header_ = nullptr;
    QBoxLayout* headerRow_ = nullptr;
    KindBadge* badge_ = nullptr;
    CardTitle* title_ = nullptr;
    QWidget* unsaved_ = nullptr;
    Chip* originChip_ = nullptr;
    QWidget* detailChip_ = nullptr;
    Chip* gitignoredChip_ = nullptr;
    CardViewFileActions* fileActions_ = nullptr;
    IconButton* flag_ = nullptr;
    IconButton* split_ = nullptr;
    IconButton* focus_ = nullptr;
    IconButton* close_ = nullptr;
    HeaderRule* hairline_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace tolvan::ui
