#pragma once
// The sidebar's files list on screen: the pinned files and the roots with
// their trees in one list, the empty notice below the pins while the
// project has no roots, and the question before a folder root is removed.
// It draws what its FilesSection says and hands every click, menu choice
// and answer back to it; being shown or hidden tells the section too. GUI
// thread only.

#include <string>
#include <vector>

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QMessageBox;

namespace tolvan::ui {

class FilesSection;
class LanguageControls;
class SidebarEmpty;
class SidebarFrame;
class SidebarTree;

class FilesSectionView : public QWidget {
    Q_OBJECT
public:
    // `languages` offers the packs the roots' languages need.
    FilesSectionView(SidebarFrame& frame, LanguageControls& languages, QWidget* parent = nullptr);

    SidebarTree* tree() const { return tree_; }
    // The language pack offers of the project's roots, above the tree.
    QWidget* prompts() const { return prompts_; }
    SidebarEmpty* empty() const { return empty_; }
    QMessageBox* removalAlert() const { return alert_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showRows();
    void presentRemoval();

    QPointer<FilesSection> section_;
    QWidget* prompts_ = nullptr;
    SidebarTree* tree_ = nullptr;
    SidebarEmpty* empty_ = nullptr;
    QPointer<QMessageBox> alert_;
};

}  // namespace tolvan::ui
