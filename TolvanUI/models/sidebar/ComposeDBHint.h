#pragma once
// The strip a query or table card shows under a failed request whose
// database could not be reached: when a compose service of the project
// publishes the connection's host and port, it names the service and its
// state and offers Logs (the service is up) or Start (it is not). Before any
// compose status is known in the window it asks for the probe of every
// root instead. Pure decisions over the compose services; GUI thread only.

#include <string>

#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/models/theme/ComposeLook.h"

namespace tolvan::ui {

class ComposeServices;

struct ComposeHintData {
    enum class Shows {
        Nothing,
        Probe,  // nothing to show yet; the roots' statuses should be asked for
        Strip,
    };
    enum class Button { None, Logs, Start };

    Shows shows = Shows::Nothing;
    std::string root;
    std::string service;
    ComposeTone dot;
    QString sentence;   // "This database is the compose service db: exited (1)."
    bool busy = false;  // the spinner stands where the button would
    Button button = Button::None;
    QString buttonTitle;
    QString buttonHelp;
    bool buttonEnabled = false;
    bool prominent = false;
    bool operator==(const ComposeHintData&) const = default;
};

class ComposeDBHint {
public:
    static ComposeHintData evaluate(const ComposeServices& compose, const std::string& connectionId,
                                    const APIError& error);
    // The strip's button: the service's logs, or starting it.
    static void press(ComposeServices& compose, const ComposeHintData& hint);
};

}  // namespace tolvan::ui
