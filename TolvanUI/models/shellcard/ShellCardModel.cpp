/*
 * Carries one shell command from its text to a finished run. run() settles the confirmation, saves
 * the approval, sends the start and puts the new run into the history, then stays in follow(),
 * which polls until finish() closes the run and takes in an edit set aside. Edits to the command
 * or target made here end in stamp(), which marks them as typed; those from another device go
 * through takeIn(), which does not. The coroutines share starting_, stopWanted_, pending_ and the
 * history's live run, and these can change during an await.
 */
#include "TolvanUI/models/shellcard/ShellCardModel.h"

#include <chrono>

#include <QPointer>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/TolvanShellClient.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/shellcard/ShellCardTexts.h"

namespace tolvan::ui {
namespace {

// Ends a run whose card is gone before the box named it, so it does not
// run on unwatched.
QCoro::Task<> shellCardModelStopOrphan(ClientCalls calls, Uuid id) {
    auto stop = [id](TolvanShellClient& c) { c.stopShellRun(id); };
    co_await calls.run(std::move(stop));
}

// Runs are left out, since they change without anyone editing the card. The edit stamp is
// included, so the same command with a different stamp still counts as another edit.
bool shellCardModelSameEdit(const CardBody::Shell& a, const CardBody::Shell& b) {
    return a.root == b.root && a.dir == b.dir && a.service == b.service && a.command == b.command &&
           a.timeout == b.timeout && a.edit == b.edit;
}

}  // namespace

ShellCardModel::ShellCardModel(ClientCalls calls, Clock& clock, ShellApprovalStore approvals, std::string rootId,
                               std::string command)
    : calls_(std::move(calls)),
      clock_(clock),
      approvals_(std::move(approvals)),
      rootID_(std::move(rootId)),
      command_(std::move(command)),
      history_(std::make_unique<ShellRunHistory>()) {
    trust_.typed();
    edit_ = ShellEdit{ShellCardTexts::deviceName(), nowStamp()};
}

ShellCardModel::~ShellCardModel() = default;

std::unique_ptr<ShellCardModel> ShellCardModel::make(const CardBody& body, ClientCalls calls, Clock& clock,
                                                     ShellApprovalStore approvals) {
    const auto* shell = body.as<CardBody::Shell>();
    if (!shell) return nullptr;
    auto card =
        std::make_unique<ShellCardModel>(std::move(calls), clock, std::move(approvals), shell->root, shell->command);
    // The constructor has just marked the command as typed and stamped it with this device; both
    // are replaced, or a command from a stored body would pass as one typed here.
    card->trust_ = ShellTrust{};
    card->edit_ = shell->edit;
    card->dir_ = shell->dir && !shell->dir->empty() ? shell->dir : std::nullopt;
    card->service_ = shell->service && !shell->service->empty() ? shell->service : std::nullopt;
    card->timeout_ = shell->timeout;
    card->history_->setRuns(shell->runs);
    return card;
}

Timestamp ShellCardModel::nowStamp() const { return clock_.wallStamp(); }

// The time limit does not pass through stamp(), so changing it leaves the edit stamp and the trust
// as they are.
void ShellCardModel::setTimeout(const std::optional<std::int64_t>& seconds) {
    if (setIfChanged(this, timeout_, seconds, &ShellCardModel::timeoutChanged)) Q_EMIT changed();
}

void ShellCardModel::setError(const std::optional<APIError>& error) {
    setIfChanged(this, error_, error, &ShellCardModel::errorChanged);
}
void ShellCardModel::setWantsFocus(bool on) { setIfChanged(this, wantsFocus_, on, &ShellCardModel::wantsFocusChanged); }
void ShellCardModel::setWantsPicker(bool on) {
    setIfChanged(this, wantsPicker_, on, &ShellCardModel::wantsPickerChanged);
}
void ShellCardModel::setConfirming(bool on) { setIfChanged(this, confirming_, on, &ShellCardModel::confirmingChanged); }
// starting_ is part of busy(), and through it of closeWarning(), so a change is also reported
// through changed().
void ShellCardModel::setStarting(bool on) {
    if (setIfChanged(this, starting_, on, &ShellCardModel::startingChanged)) Q_EMIT changed();
}

std::string ShellCardModel::targetKey() const { return ShellRunRequest::target(rootID_, dir_, service_); }

// The command is trimmed here, in needsConfirmation() and in run(), so the question, the approval
// and the command sent all concern the same text: "make test" with or without a space after it
// gives one key.
std::string ShellCardModel::confirmationKey() const {
    return ShellApprovals::key(targetKey(), ShellCardTexts::trimmed(command_));
}

bool ShellCardModel::needsConfirmation() const {
    return trust_.needsConfirmation(targetKey(), ShellCardTexts::trimmed(command_), approvals_.load());
}

QString ShellCardModel::editNote() const { return ShellCardTexts::editNote(edit_, clock_.wallNow()); }

QCoro::Task<> ShellCardModel::run(std::optional<std::string> key) {
    QPointer<ShellCardModel> self(this);
    const std::string command = ShellCardTexts::trimmed(command_);
    // A start on its way counts as a run: a second one would leave one of
    // the two running on the box with no card following it.
    if (busy() || command.empty()) co_return;
    // The key has to match the target and command as they are now. If either changed after the
    // question was shown, the earlier answer no longer fits and the question is asked again.
    if (needsConfirmation() && (!key || *key != confirmationKey())) {
        setConfirming(true);
        co_return;
    }
    setConfirming(false);
    // The approval is saved before the start is sent, so a start that fails does not take it back.
    ShellApprovals approvals = approvals_.load();
    trust_.approve(targetKey(), command, approvals);
    approvals_.save(approvals);
    Q_EMIT editChanged();
    setError(std::nullopt);
    const ShellRunRequest request = ShellRunRequest::make(rootID_, dir_, command, timeout_, service_);
    stopWanted_ = false;
    setStarting(true);
    // A copy, because calls_ goes away with the card while the answer may still be on its way;
    // stopping the orphan below needs it then.
    const ClientCalls calls = calls_;
    auto start = [request](TolvanShellClient& c) { return c.startShellRun(request); };
    auto answer = co_await calls.run(std::move(start));
    if (!self) {
        if (answer) auto stopping = shellCardModelStopOrphan(calls, answer->id);
        co_return;
    }
    setStarting(false);
    if (!answer) {
        setError(answer.error());
        co_return;
    }
    // Read before the answer is moved into the history.
    const Uuid id = answer->id;
    // Another command's output is no earlier version of this one's, so the
    // comparison goes off rather than show every line changed.
    const std::vector<ShellRun>& runs = history_->runs();
    // The front is still the previous run here, so this has to come before start(). "make test"
    // after "make lint" turns the comparison off; "make test" after "make test" leaves it as it
    // was.
    if (!runs.empty() && ShellCardTexts::trimmed(runs.front().status.command) != command) history_->setDiffing(false);
    history_->start(ShellRun{std::move(*answer), ShellOutput{}});
    Q_EMIT changed();
    // With starting_ off and a live run in the history, teardown() now gets as far as cancel().
    // The run is still followed below, so its end is recorded as usual.
    if (stopWanted_) {
        stopWanted_ = false;
        teardown();
    }
    co_await follow(id);
}

QCoro::Task<> ShellCardModel::follow(Uuid id) {
    QPointer<ShellCardModel> self(this);
    std::int64_t after = 0;
    int failures = 0;
    // A reference into the history, so each check sees the run that is live at that moment. After
    // an await self must be tested first, since the history goes away with the card.
    const std::optional<ShellRun>& live = history_->live();
    while (true) {
        // Needed at the top of each round because the live run may have changed during the retry
        // wait, after which only self is tested.
        if (!live || live->status.id != id) co_return;
        auto poll = [id, after](TolvanShellClient& c) {
            return c.pollShellRun(id, after, std::chrono::milliseconds(kPollWaitMs));
        };
        auto answer = co_await calls_.run(std::move(poll));
        // An answer for a run this card no longer follows is dropped.
        if (!self || !live || live->status.id != id) co_return;
        if (answer) {
            if (history_->take(*answer)) {
                finish();
                co_return;
            }
            // The next poll continues where this answer ended. A failed poll leaves the position
            // alone, so its retry asks from the same place.
            after = answer->next;
            failures = 0;
            continue;
        }
        const APIError error = answer.error();
        // A run the box does not know cannot come back by retrying; it is marked lost without
        // setting an error.
        if (error.code == notFoundCode) {
            history_->markLost();
            finish();
            co_return;
        }
        // The first five failures in a row are each followed by a wait and another poll; the sixth
        // finds failures at 5 and gives up. One good answer starts the count again at 0. A refusal
        // is not retried.
        if (error.code == forbiddenCode || failures >= kRetriesInARow) {
            setError(error);
            history_->markLost();
            finish();
            co_return;
        }
        co_await clock_.sleep(std::chrono::milliseconds(kRetryDelayMs));
        if (!self) co_return;
        ++failures;
    }
}

void ShellCardModel::finish() {
    if (!history_->finish()) return;
    if (pending_) {
        // Moved out and cleared before takeIn(), whose signals can lead a listener to body(): with
        // pending_ still set, that would return the moved-from edit instead of the card's new
        // values. The runs in the held body are not used, as the history already has the run that
        // just ended.
        const CardBody::Shell edit = std::move(*pending_);
        pending_.reset();
        takeIn(edit);
    }
    Q_EMIT changed();
}

void ShellCardModel::teardown() {
    if (starting_) {
        // The box has not named the run yet; it is stopped once it has.
        stopWanted_ = true;
        return;
    }
    if (!history_->live()) return;
    // A QCoro task starts at once and runs on when its task object is dropped, so leaving this
    // scope does not cancel the request.
    auto stopping = cancel(history_->live()->status.id);
}

QCoro::Task<> ShellCardModel::cancel(Uuid id) {
    QPointer<ShellCardModel> self(this);
    auto stop = [id](TolvanShellClient& c) { c.stopShellRun(id); };
    auto answer = co_await calls_.run(std::move(stop));
    // Success changes nothing here: the run stays live until follow() learns that it ended.
    if (self && !answer) setError(answer.error());
}

std::optional<CloseWarning> ShellCardModel::closeWarning() const {
    if (!busy()) return std::nullopt;
    return CloseWarning{QString::fromUtf8(ShellCardTexts::kRunningWarning), false};
}

QString ShellCardModel::title() const { return ShellCardTexts::title(command_); }

CardDetail ShellCardModel::detail() const { return CardDetail{CardDetail::Kind::Root, rootID_}; }

CardBody ShellCardModel::body() const {
    // Another device's edit waits for the run to end; saving this card's
    // older command now would undo it on the box.
    CardBody::Shell shell = pending_ ? *pending_ : ownEdit();
    // The runs come from this card's history in both cases, so a held edit's own runs are not
    // saved back.
    shell.runs = history_->runs();
    CardBody body;
    body.value = std::move(shell);
    return body;
}

bool ShellCardModel::apply(const CardBody& body) {
    const auto* shell = body.as<CardBody::Shell>();
    if (!shell) return false;
    if (busy()) {
        // Taken in when the run ends; this card's own values coming back
        // need no taking in.
        if (shellCardModelSameEdit(*shell, ownEdit())) pending_.reset();
        else pending_ = *shell;
        Q_EMIT changed();
        return true;
    }
    takeIn(*shell);
    // Runs from a body replace the history only while the card is idle; during a run follow() is
    // still adding to it.
    history_->setRuns(shell->runs);
    Q_EMIT changed();
    return true;
}

CardBody::Shell ShellCardModel::ownEdit() const {
    CardBody::Shell shell;
    shell.root = rootID_;
    shell.command = command_;
    shell.timeout = timeout_;
    shell.edit = edit_;
    shell.dir = dir_;
    shell.service = service_;
    return shell;
}

void ShellCardModel::takeIn(const CardBody::Shell& shell) {
    // Has to come before the fields below are assigned, since it is given the old target and
    // command beside the new ones.
    trust_.synced(targetKey(), command_, ShellRunRequest::target(shell.root, shell.dir, shell.service), shell.command);
    const bool target = rootID_ != shell.root || dir_ != shell.dir || service_ != shell.service;
    rootID_ = shell.root;
    dir_ = shell.dir;
    service_ = shell.service;
    if (target) Q_EMIT targetChanged();
    setIfChanged(this, command_, shell.command, &ShellCardModel::commandChanged);
    setIfChanged(this, timeout_, shell.timeout, &ShellCardModel::timeoutChanged);
    edit_ = shell.edit;
    Q_EMIT editChanged();
    // An open question was about the values just replaced.
    setConfirming(false);
}

void ShellCardModel::stamp() {
    trust_.typed();
    edit_ = ShellEdit{ShellCardTexts::deviceName(), nowStamp()};
    // An edit made here after another device's is the newer one.
    pending_.reset();
    Q_EMIT editChanged();
    Q_EMIT changed();
}

void ShellCardModel::typeCommand(const std::string& text) {
    // The same text again is no edit. Without this return, setting it once more would mark a
    // command from another device as typed here and drop a held edit.
    if (text == command_) return;
    command_ = text;
    Q_EMIT commandChanged();
    stamp();
}

void ShellCardModel::chooseRoot(const std::string& root) {
    // Choosing the current root again still counts when a folder is set, because it leads back
    // from the folder to the root itself.
    if (root == rootID_ && !dir_) return;
    rootID_ = root;
    dir_.reset();
    service_.reset();
    Q_EMIT targetChanged();
    stamp();
}

void ShellCardModel::chooseService(const std::optional<std::string>& service) {
    if (service == service_) return;
    service_ = service;
    // That error was about the service chosen before; errors of other kinds stay.
    if (serviceDown()) setError(std::nullopt);
    Q_EMIT targetChanged();
    stamp();
}

// Without a root the current one is kept, but the folder and service are replaced either way, so
// leaving them out clears them. stamp() runs even when nothing differs, which makes the command
// count as typed here.
void ShellCardModel::fill(const std::string& command, const std::optional<std::string>& root,
                          const std::optional<std::string>& dir, const std::optional<std::string>& service) {
    setIfChanged(this, command_, command, &ShellCardModel::commandChanged);
    if (root) rootID_ = *root;
    dir_ = dir && !dir->empty() ? dir : std::nullopt;
    service_ = service && !service->empty() ? service : std::nullopt;
    Q_EMIT targetChanged();
    stamp();
}

}  // namespace tolvan::ui
