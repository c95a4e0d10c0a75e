/*
 * Turns a failed database request into a hint and later carries out that hint's button. evaluate()
 * only reads the compose area and returns a plain value. press() acts on the root and service
 * stored in that value and does not look the connection up again.
 */
#include "TolvanUI/models/sidebar/ComposeDBHint.h"

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanUI/models/scope/ComposeServices.h"

namespace tolvan::ui {

ComposeHintData ComposeDBHint::evaluate(const ComposeServices& compose, const std::string& connectionId,
                                        const APIError& error) {
    ComposeHintData hint;
    if (error.code != dbUnavailableCode) return hint;
    const auto match = compose.serviceFor(connectionId);
    if (!match) {
        // With stacks known but none matching, the hint stays at Nothing, so a probe is asked for
        // only while the list is empty.
        if (compose.composeStacks().empty()) hint.shows = ComposeHintData::Shows::Probe;
        return hint;
    }
    const ComposeLook look = ComposeLook::of(match->service);
    const QString name = QString::fromStdString(match->service.name);
    hint.shows = ComposeHintData::Shows::Strip;
    hint.root = match->root;
    hint.service = match->service.name;
    hint.dot = look.dot;
    hint.sentence = QStringLiteral("This database is the compose service ") + name + QStringLiteral(": ") + look.word +
                    QLatin1Char('.');
    hint.busy = compose.isBusy(match->root, match->service.name);
    // Leaves early with no button and buttonEnabled false, since an action on this service is
    // already running.
    if (hint.busy) return hint;
    hint.buttonEnabled = compose.shellAllowed(match->root);
    if (look.up) {
        hint.button = ComposeHintData::Button::Logs;
        hint.buttonTitle = QStringLiteral("Logs");
        hint.buttonHelp =
            QStringLiteral("Runs docker compose logs --tail 200 ") + name + QStringLiteral(" in a shell card.");
    } else {
        hint.button = ComposeHintData::Button::Start;
        hint.buttonTitle = QStringLiteral("Start ") + name;
        hint.buttonHelp = QStringLiteral("Runs docker compose up -d ") + name + QLatin1Char('.');
        hint.prominent = true;
    }
    return hint;
}

void ComposeDBHint::press(ComposeServices& compose, const ComposeHintData& hint) {
    // Repeats the conditions under which evaluate() offers a button, so a Nothing, Probe or busy
    // hint does nothing when pressed.
    if (hint.shows != ComposeHintData::Shows::Strip || !hint.buttonEnabled || hint.busy) return;
    if (hint.button == ComposeHintData::Button::Logs) compose.openLogs(hint.root, hint.service);
    else if (hint.button == ComposeHintData::Button::Start)
        auto started = compose.runAction(hint.root, hint.service, ComposeVerb::Start);
}

}  // namespace tolvan::ui
