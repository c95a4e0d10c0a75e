#pragma once
// One shell card: the command row (folder menu, service menu, picker
// button, command field, time limit menu, Run or Stop), the run header, the
// docker compose exec line, the error area (or the stopped-service bar with
// its Start button) and the output area. Everything it shows comes from the
// card's model and the window's shell cards; every action is one model
// call. GUI thread only.

#include <functional>

#include <QPointer>
#include <QWidget>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/CardContext.h"

class QAction;
class QLabel;
class QToolButton;

namespace tolvan::ui {

class BarButton;
class ShellCardModel;
class ShellCommandField;
class ShellOutputArea;
class ShellRunHeader;
class SystemActions;
class WorkspaceCard;

class ShellCardView : public QWidget {
    Q_OBJECT
public:
    // `panelOpen`: the palette or find in files is open in the view's window,
    // which rests the run key.
    ShellCardView(const CardContext& context, WorkspaceCard& card, ShellCardModel& shell, SystemActions* system,
                  std::function<bool(const QWidget*)> panelOpen, QWidget* parent = nullptr);
    ~ShellCardView() override;

    static std::function<QWidget*(const CardContext&, WorkspaceCard&, QWidget*)> contentFactory(
        SystemActions& system, std::function<bool(const QWidget*)> panelOpen);

    // For tests and the window walk.
    ShellCommandField& commandField() const { return *field_; }
    ShellOutputArea& outputArea() const { return *output_; }
    ShellRunHeader& header() const { return *header_; }
    BarButton& runButton() const { return *run_; }
    bool stopShown() const;
    QString whatRunsText() const;
    QString errorText() const;
    void openPicker();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Gives the card's quiet texts, its error line, its rule and the folder
    // symbol the colours of the look of now.
    void applyLook();
    void refresh();
    void refreshLive();
    void refreshRunButton();
    void refreshMenus();
    void refreshError();
    void runPressed();
    void askToConfirm();
    void startService();
    bool isActive() const;

    CardContext context_;
    QPointer<ShellCardModel> shell_;
    Uuid cardId_;
    SystemActions* system_;
    std::function<bool(const QWidget*)> panelOpen_;
    QToolButton* folder_;
    QToolButton* service_;
    QToolButton* picker_;
    ShellCommandField* field_;
    QToolButton* timeout_;
    QWidget* hairline_;
    QWidget* spinner_;
    BarButton* run_;
    BarButton* stop_;
    ShellRunHeader* header_;
    QLabel* whatRuns_;
    QLabel* error_;
    QWidget* downBar_;
    QLabel* downText_;
    BarButton* start_ = nullptr;
    ShellOutputArea* output_;
    QAction* runKey_;
    QAction* stopKey_;
    bool asking_ = false;
};

}  // namespace tolvan::ui
