#pragma once
// The result header of a query card: the tabs on PostgreSQL, then either
// the plan's header with Rerun, or the result's status, column count and
// copy and save buttons, and the save's question before it replaces a file.
// It shows with the hairline under it. Part of the card's QueryCardView,
// which says which tab is shown and whether the card has tabs; the rest it
// reads from the card's QueryCardModel. GUI thread only.

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "TolvanCore/export/ExportFormat.h"
#include "TolvanCore/json/Uuid.h"

class QLabel;
class QMessageBox;
class QProgressBar;

namespace tolvan::ui {

class ButtonGroup;
class ElidedText;
class PartButton;
class PartSwitcher;
class ProjectScope;
class QueryCardModel;
class Reporter;
class SystemActions;

enum class QueryResultTab { Results, Explain };

class QueryResultHeader : public QWidget {
    Q_OBJECT
public:
    // Where a save's outcome is said: the window's reporter, held as long
    // as the window model (`window`) is there (WeakAreas); `scope` names the
    // project's folder, where the save's chooser opens.
    struct Window {
        QObject& window;
        Reporter& reporter;
        const ProjectScope& scope;
    };
    // What the header's controls ask of the card.
    struct Actions {
        std::function<void(QueryResultTab)> pickTab;
        std::function<void()> rerun;
        std::function<void(bool markdown)> copy;
    };

    // `rule` is the hairline under the header, shown and hidden with it.
    QueryResultHeader(const Window& window, QueryCardModel& query, SystemActions& system, Actions actions,
                      QWidget* rule, QWidget* parent = nullptr);
    ~QueryResultHeader() override;

    // Shows what the card's result and the shown tab say; `offersPlan`: the
    // card's connection can explain (PostgreSQL), so the tabs show.
    void refresh(QueryResultTab shown, bool offersPlan);
    void selectTab(QueryResultTab tab);
    // Asks for a file, then saves the whole result to it through the box.
    void saveWholeResult(ExportFormat format);

    // Parts, for tests.
    PartSwitcher* tabs() const { return tabs_; }
    ElidedText* statusLabel() const { return status_; }
    QLabel* columnsLabel() const { return columns_; }
    ButtonGroup* copyButtons() const { return copy_; }
    QLabel* planTitle() const { return planTitle_; }
    QLabel* planTime() const { return planTime_; }
    QProgressBar* planProgress() const { return planProgress_; }
    PartButton* rerunButton() const { return rerun_; }
    ButtonGroup* saveButtons() const { return save_; }
    QLabel* exportText() const { return exportText_; }
    // The question before a save replaces a file, while it shows.
    QMessageBox* exportQuestion() const;

private:
    void refreshExportAsking();

    Window window_;
    QPointer<QueryCardModel> query_;
    SystemActions& system_;
    Actions actions_;
    QWidget* rule_ = nullptr;
    PartSwitcher* tabs_ = nullptr;
    ElidedText* status_ = nullptr;
    QLabel* columns_ = nullptr;
    QLabel* copyLabel_ = nullptr;
    ButtonGroup* copy_ = nullptr;
    QLabel* planTitle_ = nullptr;
    QLabel* planTime_ = nullptr;
    QProgressBar* planProgress_ = nullptr;
    PartButton* rerun_ = nullptr;
    QLabel* saveLabel_ = nullptr;
    ButtonGroup* save_ = nullptr;
    QProgressBar* exportProgress_ = nullptr;
    QLabel* exportText_ = nullptr;
    QPointer<QWidget> exportBox_;  // a QMessageBox
    std::optional<Uuid> shownExportAsk_;
};

}  // namespace tolvan::ui
