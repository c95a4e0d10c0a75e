#pragma once
// The query card's history popover: a search over the box's past runs, the
// "This Connection" switch, the rows, and Insert / Run / Pin / Delete on the
// selected one. A framed popup under its anchor; hiding it in any way runs
// the close handler once, which clears the owner's open flag. GUI thread only.

#include <functional>
#include <string>

#include <QFrame>
#include <QPointer>

#include "TolvanUI/models/query/HistoryPanelState.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tolvan::ui {

class Clock;
class PartButton;
class Prefs;
class QueryLibrary;
class SchemaReads;

class HistoryPanel : public QFrame {
    Q_OBJECT
public:
    // `pin` may be empty: then no "Pin as Snippet" is offered. The schema
    // reads name each run's connection.
    HistoryPanel(QueryLibrary& library, const SchemaReads& schemas, Clock& clock, const Prefs& prefs,
                 std::string connectionId, HistoryPanelState::Choose choose, HistoryPanelState::Pin pin,
                 std::function<void()> closed, QWidget* parent = nullptr);

    HistoryPanelState& state() const { return *state_; }
    QLineEdit* searchField() const { return search_; }
    QCheckBox* onlyThisBox() const { return onlyThis_; }
    PartButton* pinButton() const { return pinButton_; }
    PartButton* deleteButton() const { return deleteButton_; }
    QWidget* rowWidget(int index) const;
    // Shows the panel under `anchor`'s bottom edge, search focused.
    void popUnder(QWidget* anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildRows();
    void selectionShown();

    const SchemaReads& schemas_;
    Clock& clock_;
    HistoryPanelState* state_ = nullptr;
    std::function<void()> closed_;
    QFont editorFont_;
    bool canPin_ = false;
    QLineEdit* search_ = nullptr;
    QCheckBox* onlyThis_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QLabel* empty_ = nullptr;
    PartButton* pinButton_ = nullptr;
    PartButton* deleteButton_ = nullptr;
};

}  // namespace tolvan::ui
