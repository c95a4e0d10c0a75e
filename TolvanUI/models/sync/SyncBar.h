#pragma once
// What the bar above the workspace shows while the window is out of step
// with the box: the conflict row or the unreadable row (which wins), with
// their texts, buttons and the Start Empty confirmation. Pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include <QString>

namespace tolvan::ui {

struct SyncBar {
    enum class Row { None, Conflict, Unreadable };
    enum class Action { Reload, Overwrite, Retry, StartEmpty };
    struct Button {
        Action action;
        QString title;
        QString toolTip;
        bool operator==(const Button&) const = default;
    };
    struct Confirmation {
        QString title;
        QString message;
        QString confirm;  // the destructive-looking button; Cancel is the default
        QString cancel;
        bool operator==(const Confirmation&) const = default;
    };

    Row row = Row::None;
    QString text;
    QString toolTip;  // the bare read failure on the unreadable row
    std::vector<Button> buttons;

    static SyncBar of(bool syncConflict, const std::optional<std::string>& readError);
    // Asked before Start Empty; `title` is the open workspace's title.
    static Confirmation startEmptyConfirmation(const std::optional<std::string>& title);
};

}  // namespace tolvan::ui
