#pragma once
// The model behind one shell card: the command, where it runs (a root of the
// project, a folder below it, optionally inside a compose service), the run
// in progress, the last three finished runs and the last failure, and
// whether the command may run without asking (a command that came with the
// workspace from another device asks, unless this device approved it for
// this box before).
//
// A run goes idle -> starting -> live -> finished. While a start is on its
// way a second Run is refused, so no run is started twice and lost; a Stop
// or a close in that interval cancels the run as soon as the box names it.
// The live run is followed by a long poll, one request at a time. A body
// that another device saved while a run is live is kept aside and taken in
// when the run ends; meanwhile the card's body carries that edit, so this
// card's next save does not write over it.
//
// GUI thread only; every coroutine checks the model (QPointer) and the live
// run's id after each await.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/shell/ShellApprovals.h"
#include "TolvanCore/shell/ShellEdit.h"
#include "TolvanCore/shell/ShellRun.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/shellcard/ShellApprovalStore.h"
#include "TolvanUI/models/shellcard/ShellRunHistory.h"

namespace tolvan::ui {

class Clock;

class ShellCardModel : public CardModel {
    Q_OBJECT
public:
    static constexpr std::int64_t kPollWaitMs = 1000;
    static constexpr int kRetriesInARow = 5;
    static constexpr std::int64_t kRetryDelayMs = 1000;

    // A card opened on this device: typed here, stamped now.
    ShellCardModel(ClientCalls calls, Clock& clock, ShellApprovalStore approvals, std::string rootId,
                   std::string command);
    ~ShellCardModel() override;

    // A card from a stored body: not typed here; none for another kind.
    static std::unique_ptr<ShellCardModel> make(const CardBody& body, ClientCalls calls, Clock& clock,
                                                ShellApprovalStore approvals);

    const std::string& rootID() const { return rootID_; }
    const std::optional<std::string>& dir() const { return dir_; }
    const std::optional<std::string>& service() const { return service_; }
    const std::string& command() const { return command_; }
    const std::optional<std::int64_t>& timeout() const { return timeout_; }
    void setTimeout(const std::optional<std::int64_t>& seconds);
    const std::optional<APIError>& error() const { return error_; }
    void setError(const std::optional<APIError>& error);
    bool wantsFocus() const { return wantsFocus_; }
    void setWantsFocus(bool on);
    bool wantsPicker() const { return wantsPicker_; }
    void setWantsPicker(bool on);
    const std::optional<ShellEdit>& edit() const { return edit_; }
    const ShellTrust& trust() const { return trust_; }
    bool confirming() const { return confirming_; }
    void setConfirming(bool on);
    const ShellApprovalStore& approvals() const { return approvals_; }
    // The live run, the finished ones and which one is shown.
    ShellRunHistory& history() const { return *history_; }

    // A start request is on its way (no live run yet).
    bool starting() const { return starting_; }
    // Starting or running: Run is refused.
    bool busy() const { return starting_ || history_->running(); }
    std::string targetKey() const;
    // The key the confirmation question runs with: target, NUL, trimmed command.
    std::string confirmationKey() const;
    bool needsConfirmation() const;
    bool serviceDown() const { return error_ && error_->code == serviceDownCode; }
    QString editNote() const;
    // Another device's edit waits for the live run to end.
    bool holdsRemoteEdit() const { return pending_.has_value(); }

    // Starts the command; returns when the run has ended or the card stopped
    // following it. `key` answers the confirmation question.
    QCoro::Task<> run(std::optional<std::string> key = std::nullopt);
    void fill(const std::string& command, const std::optional<std::string>& root, const std::optional<std::string>& dir,
              const std::optional<std::string>& service);
    void typeCommand(const std::string& text);
    void chooseRoot(const std::string& root);
    void chooseService(const std::optional<std::string>& service);

    // CardModel
    CardKind kind() const override { return CardKind::Shell; }
    QString title() const override;
    CardDetail detail() const override;
    CardBody body() const override;
    // Stop: asks the box to end the live run (or the one being started).
    void teardown() override;
    std::optional<CloseWarning> closeWarning() const override;
    bool apply(const CardBody& body) override;

Q_SIGNALS:
    void commandChanged();
    void targetChanged();  // rootID, dir, service
    void timeoutChanged();
    void errorChanged();
    void wantsFocusChanged();
    void wantsPickerChanged();
    void editChanged();  // edit and trust
    void confirmingChanged();
    void startingChanged();

private:
    QCoro::Task<> follow(Uuid id);
    QCoro::Task<> cancel(Uuid id);
    void finish();
    void stamp();
    void takeIn(const CardBody::Shell& shell);
    // This card's own command and target, without its runs.
    CardBody::Shell ownEdit() const;
    void setStarting(bool on);
    Timestamp nowStamp() const;

    ClientCalls calls_;
    Clock& clock_;
    ShellApprovalStore approvals_;
    std::string rootID_;
    std::optional<std::string> dir_;
    std::optional<std::string> service_;
    std::string command_;
    std::optional<std::int64_t> timeout_;
    std::optional<APIError> error_;
    bool wantsFocus_ = false;
    bool wantsPicker_ = false;
    std::optional<ShellEdit> edit_;
    ShellTrust trust_;
    bool confirming_ = false;
    bool starting_ = false;
    bool stopWanted_ = false;                 // Stop or close while starting
    std::optional<CardBody::Shell> pending_;  // another device's edit during a run
    std::unique_ptr<ShellRunHistory> history_;
};

}  // namespace tolvan::ui
