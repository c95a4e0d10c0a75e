#pragma once
// The decisions of the sidebar's stack list: one foldable stack per folder
// root whose status names a compose file, its problem text and its service
// rows (dot, name, ports or state word, busy spinner), the fold of each
// stack (one stored text for every window), each service's menu and the
// stop question. Actions are compose-area calls started and left to run;
// the area's busy set is the only guard. GUI thread only.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanUI/models/runtime/MenuItemData.h"
#include "TolvanUI/models/theme/ComposeLook.h"

namespace tolvan {
struct ComposeStatus;
}

namespace tolvan::ui {

class ComposeServices;
class Prefs;
class ProjectScope;

struct ComposeRowData {
    enum class Kind { Stack, Problem, Service };
    Kind kind = Kind::Stack;
    std::string root;
    std::string service;  // service rows
    QString title;        // the stack's title, the problem text or the service name
    bool folded = false;  // stacks
    QString summary;      // beside a folded stack's title
    ComposeLook look;     // services
    bool busy = false;    // an action on the service runs
    QString detail;       // the ports of a running service, else the state word
    PaletteRole detailRole = PaletteRole::Secondary;
    bool detailFixed = false;  // the ports, in the fixed-width font
    QString help;
    QString accessibleName;
    bool operator==(const ComposeRowData&) const = default;
};

struct StopTarget {
    std::string root;
    std::string service;
    bool operator==(const StopTarget&) const = default;
};

class ComposeSection : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFoldKey = "sidebar.compose.folded";
    static constexpr const char* kLogs = "compose.logs";
    static constexpr const char* kShell = "compose.shell";
    static constexpr const char* kStart = "compose.start";
    static constexpr const char* kRestart = "compose.restart";
    static constexpr const char* kStop = "compose.stop";
    static constexpr const char* kShellOffNote = "Shell commands from this device are off for this project.";

    // The window's areas the section reads and acts through.
    struct Areas {
        ComposeServices& compose;
        const ProjectScope& projects;
        Prefs& prefs;
    };

    explicit ComposeSection(Areas areas, QObject* parent = nullptr);

    std::set<std::string> folded() const;
    void toggleFold(const std::string& rootId);
    static QString upSummary(const ComposeStatus& status);

    std::vector<ComposeRowData> rows() const;
    // The header's "Ask Docker again."
    void reload(const std::string& rootId);

    std::vector<MenuItemData> menu(const std::string& rootId, const std::string& service) const;
    void choose(const QString& commandId, const std::string& rootId, const std::string& service);

    const std::optional<StopTarget>& stopping() const { return stopping_; }
    QString stopTitle() const;
    QString stopMessage() const;
    // Answers the question asked about `presented`; Stop sends the stop.
    void answerStop(const StopTarget& presented, bool stop);

Q_SIGNALS:
    void rowsChanged();
    void stoppingChanged();

private:
    Areas areas_;
    QPointer<ComposeServices> live_;  // gone with the window
    std::optional<StopTarget> stopping_;
};

}  // namespace tolvan::ui
