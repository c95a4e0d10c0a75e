#pragma once
// How a compose service state is drawn and what it offers, shared by the
// sidebar's stack list and the database hint: the dot's tone (with a ring
// for services without a container), the state word and its tone, whether
// the service counts as up and which actions its menu holds. Pure; any thread.

#include <cstdint>
#include <optional>

#include <QString>

#include "TolvanCore/compose/ComposeState.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan {
struct ComposePort;
struct ComposeServiceStatus;
}  // namespace tolvan

namespace tolvan::ui {

// A palette colour at an opacity.
struct ComposeTone {
    PaletteRole role = PaletteRole::Secondary;
    double opacity = 1.0;
    bool operator==(const ComposeTone&) const = default;
};

// The colour a service state is drawn in.
ComposeTone composeStateTone(ComposeState state, std::optional<std::int64_t> exitCode);

struct ComposeLook {
    ComposeTone dot;
    bool ring = false;  // a 1 px ring in the secondary colour over the dot
    QString word;       // "running", "exited (137)", "not created"
    PaletteRole wordRole = PaletteRole::Secondary;
    bool up = false;  // running, starting or unhealthy
    bool offersStart = false;
    bool offersStop = false;
    bool restartEnabled = true;

    static ComposeLook of(ComposeState state, std::optional<std::int64_t> exitCode);
    static ComposeLook of(const ComposeServiceStatus& service);

    // "8080→80"; "/udp" and the like unless the protocol is tcp.
    static QString shortPort(const ComposePort& port);
    // "127.0.0.1:5432 → 5432/tcp", the protocol always written.
    static QString longPort(const ComposePort& port);
    // The first two ports in short form, " …" after them when more follow.
    static QString portsDetail(const ComposeServiceStatus& service);
    // Docker's status text (else the state word), then the ports on a line.
    static QString help(const ComposeServiceStatus& service);
};

}  // namespace tolvan::ui
