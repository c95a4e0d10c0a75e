#pragma once
// The narrow column on the right that lists every open card, one row each in
// stack order: the kind's symbol, the title (with what the card works on
// when another row reads the same), the split and flag marks and the card's
// number. A click focuses the card, an Alt+click puts it into the
// split column, and a row's menu splits, flags, closes and reopens. Rows are
// kept per card id, so a row keeps its hover while its card stays open.
// GUI thread only.

#include <map>

#include <QScrollArea>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/scope/WorkspaceAreas.h"
#include "TolvanUI/models/workspace/RailPlan.h"

class QMenu;
class QVBoxLayout;

namespace tolvan::ui {

class RailRowView;
class DeckWorkspace;

class CardRail : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;

    explicit CardRail(const WorkspaceAreas& areas, QWidget* parent = nullptr);

    // The row of a card (for the tests); nullptr when it has none.
    RailRowView* row(const Uuid& id) const;
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The menu of a card's row, built from the rail's plan.
    QMenu* buildMenu(const Uuid& id, QWidget* parent);
    void refresh();

Q_SIGNALS:
    // A click on the row of the card that already has the focus: it is
    // brought into view, as a click on another card's row brings that one.
    void focusedCardClicked(const Uuid& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();

    const WorkspaceAreas areas_;
    DeckWorkspace& workspace_;
    QWidget* list_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    std::map<Uuid, RailRowView*> rows_;
    CoalescedCall refreshOnce_{this, [this] { refresh(); }};
};

class RailRowView : public QWidget {
    Q_OBJECT
public:
    RailRowView(CardRail& rail, DeckWorkspace& workspace, QWidget* parent);

    void show(const RailRow& row);
    const RailRow& data() const { return row_; }
    bool hovering() const { return hovering_; }
    // The tool tip at a point of the row: the split mark's over the mark,
    // the row's elsewhere.
    QString toolTipAt(const QPoint& at) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Where the split mark is drawn, right of the title before the flag and
    // the number; empty when the row has none.
    QRectF splitMarkRect(const QFontMetrics& numberMetrics) const;

    CardRail& rail_;
    DeckWorkspace& workspace_;
    RailRow row_;
    bool hovering_ = false;
};

}  // namespace tolvan::ui
