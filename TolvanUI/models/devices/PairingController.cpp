/*
 * Runs the pairing window by holding the id of one pairing and asking the server for its state
 * each time it is needed. Signals from the server lead to serverChanged(), which makes a code if
 * an identity change calls for one, withdraws a copied link that is no longer usable, re-arms the
 * expiry timer and tells the view. appeared() makes a code when remote access is on; disappeared()
 * and the destructor forget the pairing. What the window shows is derived by PairingScreen from
 * that state.
 */
#include "TolvanUI/models/devices/PairingController.h"

#include <QPointer>

#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/DeviceHost.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/server/LocalServer.h"

namespace tolvan::ui {
namespace {

// Waiting and Redeemed are the states still open to change; any other counts as final, which stops
// the expiry timer and withdraws a copied link.
bool isSettled(const Pairing::State& state) {
    return !std::holds_alternative<Pairing::Waiting>(state) && !std::holds_alternative<Pairing::Redeemed>(state);
}

// A pairing's expiry is checked this long after it passes, so that the box
// has settled it by then.
constexpr std::int64_t kExpiryGraceMillis = 1000;

}  // namespace

PairingController::PairingController(LocalServer& server, SystemActions& actions, Clock& clock,
                                     std::function<QString()> clipboardText, QObject* parent)
    : QObject(parent), server_(server), actions_(actions), clock_(clock), clipboardText_(std::move(clipboardText)) {
    // Records the starting point, so that serverChanged() reacts to a later change of identity and
    // not to one that was already there.
    hadIdentity_ = server_.identity().has_value();
    for (auto signal : std::initializer_list<void (LocalServer::*)()>{
             &LocalServer::pairingsChanged, &LocalServer::remoteAccessChanged, &LocalServer::stateChanged,
             &LocalServer::identityChanged, &LocalServer::taskChanged})
        connect(&server_, signal, this, &PairingController::serverChanged);
}

PairingController::~PairingController() {
    // Forgetting below announces itself; this object must not react anymore.
    disconnect(&server_, nullptr, this, nullptr);
    expiryRefresh_.cancel();
    forgetCurrent();
}

// Looks the pairing up afresh by id, so the result is also empty when the server no longer knows
// it, even though pairingID_ is set.
std::optional<Pairing> PairingController::pairing() const {
    if (!pairingID_) return std::nullopt;
    return server_.pairing(*pairingID_);
}

std::optional<BoxSetup> PairingController::setup() const {
    const auto current = pairing();
    if (!current) return std::nullopt;
    return server_.setupLink(*current);
}

PairingController::OffPage PairingController::offPage() const {
    OffPage page{PairingScreen::remoteAccessOffText(server_.port())};
    if (server_.state().failure) page.failure = server_.state().failure->text();
    // The text is filled in whenever a failure is stored, but it is shown only while the server is
    // also in its failed state.
    page.failureShown = server_.state().isFailed() && server_.state().failure;
    return page;
}

bool PairingController::isStarting() const {
    return PairingScreen::isStarting(server_.remoteAccess(), server_.state().kind, server_.identity().has_value(),
                                     pairing().has_value());
}

PairingContent PairingController::content() const {
    return PairingScreen::content(pairing(), setup().has_value(), server_.state().kind == ServerState::Kind::Running,
                                  isStarting());
}

std::vector<PairingButton> PairingController::buttons() const { return PairingScreen::buttons(content(), pairing()); }

QString PairingController::link() const {
    const auto current = setup();
    return current ? QString::fromStdString(current->link()) : QString();
}

void PairingController::appeared() {
    shown_ = true;
    makeCodeIfNeeded();
}

void PairingController::disappeared() {
    shown_ = false;
    expiryRefresh_.cancel();
    forgetCurrent();
}

void PairingController::forgetCurrent() {
    if (!pairingID_) return;
    // The id is cleared before the server is told. Forgetting sends a change signal, and
    // serverChanged() must then find no current pairing instead of the one being dropped.
    const std::string id = *std::exchange(pairingID_, std::nullopt);
    withdrawCopiedLink();
    server_.forgetPairing(id);
}

void PairingController::withdrawCopiedLink() {
    if (copiedLink_.isEmpty()) return;
    // Only our own link is taken back; whatever the user copied since stays.
    if (clipboardText_ && clipboardText_() == copiedLink_) actions_.copyText(QString());
    copiedLink_.clear();
}

void PairingController::serverChanged() {
    const bool hasIdentity = server_.identity().has_value();
    // The exchange sits left of the && so the stored value is updated even while the window is
    // hidden; otherwise an old change would seem new at the next signal.
    if (hasIdentity != std::exchange(hadIdentity_, hasIdentity) && shown_) makeCodeIfNeeded();
    const auto current = pairing();
    // A link is of no more use once its pairing is gone or settled, so it should not linger on the
    // clipboard.
    if (!copiedLink_.isEmpty() && (!current || isSettled(current->state))) withdrawCopiedLink();
    scheduleExpiryRefresh();
    Q_EMIT changed();
}

// Keeps at most one timer, identified by pairing id and expiry time. A settled or absent pairing
// has no key, which cancels the timer.
void PairingController::scheduleExpiryRefresh() {
    const auto current = pairing();
    std::optional<std::pair<std::string, std::int64_t>> key;
    if (current && !isSettled(current->state)) key = std::pair(current->id, current->expiresAt.millisSinceEpoch);
    // Server signals may come often; with the same key the running timer is left alone instead of
    // being restarted.
    if (key == expiryKey_) return;
    expiryKey_ = key;
    expiryRefresh_.cancel();
    if (!key) return;
    // The box expires a pairing only when asked; without a change elsewhere
    // the window would show a dead code.
    const std::int64_t wait = key->second + kExpiryGraceMillis - server_.wallNow().millisSinceEpoch;
    // With an expiry at 60000 ms and the time now 45000 ms, the wait is 16000 ms. If the expiry is
    // long past, the wait is negative and is raised to zero below.
    QPointer<PairingController> self(this);
    expiryRefresh_ = TaskHandle<>::start([self, wait, &clock = clock_](CancelToken token) -> QCoro::Task<> {
        if (!co_await clock.sleep(std::chrono::milliseconds(std::max<std::int64_t>(0, wait)), token)) co_return;
        if (!self || token.isCancelled()) co_return;
        // Cleared before the reread, so that if the pairing is still open afterwards, the same key
        // does not count as already scheduled and a new timer can start.
        self->expiryKey_.reset();
        self->server_.refreshPairings();
    });
}

void PairingController::trigger(PairingButton::Action action) {
    switch (action) {
        case PairingButton::Action::Close: Q_EMIT closeRequested(); break;
        case PairingButton::Action::Deny: deny(); break;
        case PairingButton::Action::Allow: allow(); break;
        case PairingButton::Action::NewCode: newCode(); break;
        case PairingButton::Action::TurnOnRemoteAccess: turnOnRemoteAccess(); break;
    }
}

// Drops the old pairing first, along with its copied link, so the controller never holds two at
// once.
void PairingController::newCode() {
    forgetCurrent();
    pairingID_ = server_.newPairing().id;
    scheduleExpiryRefresh();
    Q_EMIT changed();
}

// Leaves an existing pairing alone, so showing the window again or a change of identity does not
// replace a code already on display.
void PairingController::makeCodeIfNeeded() {
    if (!pairingID_ && server_.remoteAccess()) newCode();
}

void PairingController::turnOnRemoteAccess() {
    server_.setRemoteAccess(true);
    // Starts the server only if it has no task yet, so one already under way is not started a
    // second time.
    if (!server_.hasTask()) server_.start();
    newCode();
}

// Does nothing without a pairing. The approval carries the server's own time, the same clock the
// expiry wait is measured against.
void PairingController::allow() {
    if (!pairingID_) return;
    try {
        server_.box().approve(*pairingID_, server_.wallNow());
    } catch (const std::exception&) {
        // The reread below shows whatever state the pairing has now.
    }
    server_.refreshPairings();
}

void PairingController::deny() {
    if (!pairingID_) return;
    server_.box().deny(*pairingID_, server_.wallNow());
    server_.refreshPairings();
}

void PairingController::copyLink() {
    const QString text = link();
    if (text.isEmpty()) return;
    // Remembered so that withdrawCopiedLink() can later tell this link from other text on the
    // clipboard.
    copiedLink_ = text;
    actions_.copyText(text);
}

}  // namespace tolvan::ui
