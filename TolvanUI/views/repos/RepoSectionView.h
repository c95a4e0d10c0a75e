#pragma once
// The repository section of the sidebar's Git tab: the prompt while Git is
// missing, the empty state without repositories, else one row view per
// row of the RepoSection model, in a scrolling column. Row views are kept
// by row key across rebuilds, so a hovered row or a placed branch line
// stays. Also tells the model when the program becomes active. GUI thread
// only.

#include <functional>
#include <map>

#include <QPointer>
#include <QScrollArea>

#include "TolvanUI/models/repos/RepoRow.h"
#include "TolvanUI/models/scope/RepoAreas.h"
#include "TolvanUI/views/repos/RepoSectionViews.h"

class QLabel;
class QVBoxLayout;

namespace tolvan::ui {

class GitReads;
class RepoRowView;
class RepoSection;
class SidebarEmpty;
class SystemActions;
class FramePanels;
struct WorktreeRowsContext;

class RepoSectionView : public QScrollArea {
    Q_OBJECT
public:
    RepoSectionView(const RepoAreas& areas, RepoSection& section, RepoSectionViews views, QWidget* parent = nullptr);

    // The section of a window's sidebar: its model lives with the view; the
    // clipboard, the file manager, the palette and the add-folder flow
    // (`addFolder`, the sidebar's) are the window's. The operations other
    // areas build are joined through section().setHooks() and `views`.
    static RepoSectionView* standard(std::function<void()> addFolder, const RepoAreas& areas, SystemActions& system,
                                     FramePanels& panels, QWidget* parent, RepoSectionViews views = {});

    // `views` with the standard worktree rows and Agents group over `rows`
    // where it places none of its own.
    static RepoSectionViews withWorktreeRows(RepoSectionViews views, const WorktreeRowsContext& rows);

    RepoSection& section() const;
    // The view of the row with `key`: a RepoRowView, or a placed view.
    QWidget* rowView(const QString& key) const;
    SidebarEmpty* empty() const { return empty_; }

    // As tall as its rows: the sidebar's one scroll view scrolls them.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();

    QPointer<GitReads> git_;                 // gone with the window
    std::map<QString, RepoRow> placedRows_;  // the rows the placed views were made for
    QPointer<RepoSection> section_;
    RepoSectionViews views_;
    QWidget* column_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    SidebarEmpty* empty_ = nullptr;
    QWidget* missing_ = nullptr;
    QLabel* missingText_ = nullptr;
    std::map<QString, QPointer<QWidget>> byKey_;
};

}  // namespace tolvan::ui
