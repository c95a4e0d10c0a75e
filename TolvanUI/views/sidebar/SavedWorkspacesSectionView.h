#pragma once
// The sidebar's saved workspaces on screen: the foldable "Workspaces" header
// with its count and "+" button, then one 22 px row per saved workspace
// (symbol, name, flag mark, card count), a name field over the row being
// renamed, the row menu, the delete question and the note sheet. It draws
// what its SavedWorkspacesSection says and hands every input back to it.
// GUI thread only.

#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/scope/SidebarAreas.h"
#include "TolvanUI/models/sidebar/SavedWorkspacesSection.h"

class QLineEdit;
class QMenu;
class QMessageBox;
class QToolButton;

namespace tolvan::ui {

class PartPromptSheet;
class SidebarHeader;

class SavedWorkspacesSectionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kTop = 6;

    explicit SavedWorkspacesSectionView(const SidebarAreas& areas, QWidget* parent = nullptr);

    SavedWorkspacesSection& section() const { return *section_; }
    QRect headerRect() const;
    QRect rowRect(int index) const;
    SidebarHeader* header() const { return header_; }
    QToolButton* addButton() const { return add_; }
    QLineEdit* nameField() const { return field_; }
    QMenu* openMenu() const;
    QMessageBox* deleteAlert() const;
    PartPromptSheet* noteSheet() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int rowAt(const QPoint& pos) const;
    void relayout();
    void relayoutNow();
    void placeField();
    void showMenu(int index, const QPoint& globalPos);
    void presentDelete();
    void presentNote();

    QPointer<OpenCards> workspace_;              // gone with the window
    SavedWorkspacesSection* section_ = nullptr;  // child
    std::vector<WorkspaceRowData> rows_;
    int hovered_ = -1;
    SidebarHeader* header_ = nullptr;
    QToolButton* add_ = nullptr;
    QLineEdit* field_ = nullptr;
    std::optional<Uuid> fieldFor_;  // the row the field was opened for
    QPointer<QMenu> menu_;
    QPointer<QMessageBox> alert_;
    QPointer<PartPromptSheet> sheet_;
    CoalescedCall relayoutOnce_{this, [this] { relayoutNow(); }};
};

}  // namespace tolvan::ui
