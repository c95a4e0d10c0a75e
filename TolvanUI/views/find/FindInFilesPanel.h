#pragma once
// The find in files panel over a project window: the search field with its
// spinner and the Match Case, Whole Words and Regex toggles, the file mask,
// the matching lines grouped by file, and a footer with the summary and
// key hints. It edits the window's FindInFiles; each change of the query
// starts a new search (the model waits before it asks) and moves the
// highlight back to the first hit. The up and down arrows move the
// highlight, Enter opens the line in a file card (Ctrl+Enter beside the
// active card), Escape closes. One panel per window, shown while the
// window's find flag is set; each showing starts with the first hit
// highlighted and searches again for the kept query. GUI thread only.

#include <cstdint>

#include <QFrame>
#include <QPointer>

#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/scope/WeakAreas.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace tolvan::ui {

class CardLookup;
class ClientCalls;
class FindInFiles;
class FindResultList;
class FolderAdds;
class ProjectScope;
class RootView;
class SystemActions;
class FramePanels;

class FindInFilesPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 820;
    static constexpr int kListHeight = 420;

    // What the panel works with of its window.
    struct Areas {
        QObject& window;  // the window model, only to be held weakly (WeakAreas)
        FindInFiles& find;
        const ProjectScope& scope;
        FolderAdds& folders;
        const ClientCalls& calls;
        CardLookup& cards;
    };

    FindInFilesPanel(const Areas& areas, FramePanels& panels, SystemActions& system, QWidget* parent = nullptr);
    ~FindInFilesPanel() override;

    // Puts the window's panel into its floating layer and answers the
    // window's "go.findInFiles".
    static FindInFilesPanel* install(RootView& root, const Areas& areas, FramePanels& panels, SystemActions& system);

    // The window's command: the focused text view's selection becomes the
    // text (when the panel is not open yet), and the panel opens.
    void openFromCommand();

    std::int64_t selection() const { return selection_; }
    void move(std::int64_t by);
    void open(bool split);
    void copyPath(std::int64_t hit);
    // Opens a file whose lines were cut after its last listed line, its find
    // bar on the search that found them.
    void openMore(std::size_t file);

    QLineEdit* searchField() const { return field_; }
    QLineEdit* maskField() const { return mask_; }
    QToolButton* toggle(int which) const { return toggles_[which]; }
    FindResultList* list() const { return list_; }
    QString emptyText() const;
    QString summaryText() const;
    bool spinnerShown() const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void readQuery();
    void writeQuery();
    void restart();
    void refreshResults();
    void refreshState();
    void setSelection(std::int64_t selection);

    Areas areas_;
    FramePanels& panels_;
    SystemActions& system_;
    QLineEdit* field_ = nullptr;
    QLineEdit* mask_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    QToolButton* toggles_[3] = {};
    FindResultList* list_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* summary_ = nullptr;
    CancelToken token_;
    std::int64_t selection_ = 0;
    bool reading_ = false;
    QPointer<QWidget> focusBefore_;
};

}  // namespace tolvan::ui
