#pragma once
// The sidebar beside the workspace: the sidebar 230 to 420 px wide (290 at
// first), collapsible by dragging, the workspace taking every change of the
// window's width; an invisible 1 px divider; its position kept under
// "tolvanbox.sidebar" (not while TOLVAN_SNAPSHOT is set). The collapsed
// state and FramePanels::sidebarHidden stay equal both ways; each side
// writes only when they differ. GUI thread only.

#include <QPointer>
#include <QSplitter>

class QVariantAnimation;

namespace tolvan::ui {

class Prefs;
class FramePanels;

class SidebarSplit : public QSplitter {
    Q_OBJECT
public:
    static constexpr int kInitialWidth = 290;
    static constexpr int kMinimumWidth = 230;
    static constexpr int kMaximumWidth = 420;
    static constexpr const char* kStateKey = "tolvanbox.sidebar";

    SidebarSplit(FramePanels& panels, Prefs& prefs, QWidget* sidebar, QWidget* detail, QWidget* parent = nullptr);

    bool isSidebarCollapsed() const;
    // Animated collapse and expansion (off in tests that check sizes at once).
    void setAnimated(bool animated) { animated_ = animated; }
    QWidget* sidebar() const { return widget(0); }
    QWidget* detail() const { return widget(1); }
    // Replaces a pane's content; the split owns it.
    void setSidebar(QWidget* sidebar);
    void setDetail(QWidget* detail);

protected:
    QSplitterHandle* createHandle() override;

private:
    void syncCollapsed();
    void userMoved();
    void moveSidebarTo(int width);

    QPointer<FramePanels> panels_;
    Prefs& prefs_;
    bool animated_ = true;
    int lastWidth_ = kInitialWidth;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace tolvan::ui
