#pragma once
// The search scope of one folder root in the project pane: what its last walk
// found and left out, with a button per row, the gitignored switch for a
// repository and the add field. It reads the report the window keeps for
// the root, asks for it when shown, and sends every change through the
// window's search scopes. GUI thread only.

#include <QWidget>

#include "TolvanCore/files/FileRoot.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tolvan::ui {

class SearchScopeControls;

class SearchScopeSectionView : public QWidget {
    Q_OBJECT
public:
    SearchScopeSectionView(SearchScopeControls& scopes, FileRoot root, QWidget* parent = nullptr);

    const FileRoot& root() const { return root_; }
    QLineEdit* addField() const { return adding_; }
    QPushButton* addButton() const { return exclude_; }
    // Runs the add field's exclusion; an empty pattern does nothing.
    void addTyped();

private:
    void rebuild();

    SearchScopeControls& scopes_;
    FileRoot root_;
    QVBoxLayout* content_ = nullptr;
    QWidget* addRow_ = nullptr;
    QLineEdit* adding_ = nullptr;
    QPushButton* exclude_ = nullptr;
};

}  // namespace tolvan::ui
