/*
 * Turns a service's state and exit code into the values a view draws and the actions it offers,
 * and formats its ports and help text. The overload for a whole service passes its state and exit
 * code on to the main one, which takes the dot from composeStateTone, so dot and word are worked
 * out from the same two inputs. The port functions build on shortPort for the narrow list and on
 * longPort for the help text.
 */
#include "TolvanUI/models/theme/ComposeLook.h"

#include <QStringList>

#include "TolvanCore/compose/ComposePort.h"
#include "TolvanCore/compose/ComposeServiceStatus.h"

namespace tolvan::ui {

// The exit code matters for Exited alone: 137 is red, while 0 or no code is the quiet secondary
// colour. Created and NotCreated are faded as well, and ComposeLook::of adds the ring for the same
// two states.
ComposeTone composeStateTone(ComposeState state, std::optional<std::int64_t> exitCode) {
    switch (state) {
        case ComposeState::Running: return {PaletteRole::Green, 1.0};
        case ComposeState::Starting:
        case ComposeState::Restarting:
        case ComposeState::Paused: return {PaletteRole::Amber, 1.0};
        case ComposeState::Unhealthy:
        case ComposeState::Dead: return {PaletteRole::Red, 1.0};
        case ComposeState::Exited:
            return exitCode && *exitCode != 0 ? ComposeTone{PaletteRole::Red, 1.0}
                                              : ComposeTone{PaletteRole::Secondary, 1.0};
        case ComposeState::Created:
        case ComposeState::NotCreated: return {PaletteRole::Secondary, 0.45};
    }
    return {PaletteRole::Secondary, 1.0};
}

ComposeLook ComposeLook::of(ComposeState state, std::optional<std::int64_t> exitCode) {
    ComposeLook look;
    look.dot = composeStateTone(state, exitCode);
    look.ring = state == ComposeState::Created || state == ComposeState::NotCreated;
    // The code is written whenever it is known, so a clean end reads "exited (0)"; without a code
    // the plain state word stands.
    look.word = state == ComposeState::Exited && exitCode ? QStringLiteral("exited (%1)").arg(*exitCode)
                                                          : QString::fromUtf8(composeStateWord(state).data());
    // This is the same set of cases that composeStateTone paints red. A change to one needs the
    // other, or dot and word disagree. The amber and green dots keep a secondary word.
    const bool redWord = state == ComposeState::Unhealthy || state == ComposeState::Dead ||
                         (state == ComposeState::Exited && exitCode && *exitCode != 0);
    look.wordRole = redWord ? PaletteRole::Red : PaletteRole::Secondary;
    look.up = isUp(state);
    look.offersStart = !look.up;
    // Restarting and Paused offer Stop whatever isUp says of them, so a service that does not
    // count as up can offer both Start and Stop.
    look.offersStop = look.up || state == ComposeState::Restarting || state == ComposeState::Paused;
    look.restartEnabled = state != ComposeState::NotCreated;
    return look;
}

ComposeLook ComposeLook::of(const ComposeServiceStatus& service) { return of(service.state, service.exitCode); }

QString ComposeLook::shortPort(const ComposePort& port) { return QString::fromStdString(port.label()); }

// The host is optional; without it the text starts at the published port, as in "5432 → 5432/tcp".
QString ComposeLook::longPort(const ComposePort& port) {
    QString text;
    if (port.host) text = QString::fromStdString(*port.host) + QLatin1Char(':');
    return text + QStringLiteral("%1 \u2192 %2/").arg(port.published).arg(port.target) +
           QString::fromStdString(port.proto);
}

QString ComposeLook::portsDetail(const ComposeServiceStatus& service) {
    QStringList parts;
    for (std::size_t i = 0; i < service.ports.size() && i < 2; ++i) parts << shortPort(service.ports[i]);
    QString text = parts.join(QLatin1Char(' '));
    if (service.ports.size() > 2) text += QStringLiteral(" \u2026");
    return text;
}

// The state word is used only when no status text is present. All ports are listed here, unlike in
// portsDetail, and a service without ports gets no second line.
QString ComposeLook::help(const ComposeServiceStatus& service) {
    QString text = service.status ? QString::fromStdString(*service.status) : of(service).word;
    if (!service.ports.empty()) {
        QStringList ports;
        for (const ComposePort& port : service.ports) ports << longPort(port);
        text += QLatin1Char('\n') + ports.join(QStringLiteral(", "));
    }
    return text;
}

}  // namespace tolvan::ui
