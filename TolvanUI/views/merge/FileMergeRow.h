#pragma once
// One part of a merge session in the merge window: a conflict (its bar of
// take buttons above the left side, the editable result and the right
// side), a long clean run folded to its first and last lines, or a clean
// part whose result stays editable. It reads the part from the session on
// every refresh and turns clicks and edits into session calls. GUI thread
// only.

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/merge/FileMergeLayout.h"

class QAbstractButton;
class QLabel;
class QBoxLayout;

namespace tolvan::ui {

class FileMergeCell;
class FileMergeEditor;
class FileMergeTakeButton;

class FileMergeRow : public QWidget {
    Q_OBJECT
public:
    FileMergeRow(FileMergeSession& session, int id, bool expanded, const QFont& mono, QWidget* parent = nullptr);

    int partId() const { return id_; }
    FileMergeLayout::RowKind kind() const { return kind_; }
    // Shows the part's pick, text and whether it is current.
    void refresh();

    // Null where the row's kind has none.
    FileMergeEditor* editor() const { return editor_; }
    FileMergeTakeButton* takeButton(FileMergeSession::Pick pick) const;
    QAbstractButton* foldButton() const { return fold_; }
    QLabel* typedLabel() const { return typed_; }
    QLabel* sideLabel(bool left) const { return left ? leftText_ : rightText_; }
    FileMergeCell* column(int index) const { return columns_[index]; }
    FileMergeCell* bar() const { return bar_; }

Q_SIGNALS:
    // The folded part asks to be shown whole.
    void expandRequested(int id);

private:
    const FileMergeSession::Part* part() const;
    QWidget* buildColumns(QLabel*& left, QWidget* middle, QLabel*& right, bool tintable);
    QLabel* sideText(const QString& text);
    void buildConflict(QBoxLayout* layout);
    void buildFolded(QBoxLayout* layout);
    void buildClean(QBoxLayout* layout);

    QPointer<FileMergeSession> session_;
    int id_;
    FileMergeLayout::RowKind kind_;
    QFont mono_;
    FileMergeEditor* editor_ = nullptr;
    FileMergeCell* bar_ = nullptr;
    FileMergeCell* columns_[3] = {nullptr, nullptr, nullptr};
    FileMergeTakeButton* takeLeft_ = nullptr;
    FileMergeTakeButton* takeBoth_ = nullptr;
    FileMergeTakeButton* takeRight_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* typed_ = nullptr;
    QLabel* leftText_ = nullptr;
    QLabel* rightText_ = nullptr;
    QAbstractButton* fold_ = nullptr;
    bool typing_ = false;
};

}  // namespace tolvan::ui
