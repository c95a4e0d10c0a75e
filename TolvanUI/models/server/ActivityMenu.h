#pragma once
// The two activity submenus of the Server menu: the latest writes other
// devices made through the box, and the latest queries agents ran. Pure
// functions from the server's lists to what the menus show.

#include <optional>
#include <vector>

#include <QString>

namespace tolvan {
struct AgentQuery;
struct RemoteGitWrite;
struct Timestamp;
}  // namespace tolvan

namespace tolvan::ui {

struct ActivityMenuData {
    struct Row {
        QString id;
        QString text;     // one line, cut
        QString toolTip;  // the whole line, plain text
        bool operator==(const Row&) const = default;
    };

    static constexpr int kShownRows = 20;
    // A statement or a summary longer than this is cut in the menu.
    static constexpr int kLineLimit = 120;

    QString title;
    std::optional<QString> emptyText;  // only when there is no entry
    std::vector<Row> rows;             // newest first, at most kShownRows
    QString footer;                    // after a divider

    static ActivityMenuData remoteWrites(const std::vector<RemoteGitWrite>& writes);
    static ActivityMenuData agentQueries(const std::vector<AgentQuery>& queries);

    bool operator==(const ActivityMenuData&) const = default;
};

// The entry's time of day in the locale's short form, two spaces, then its
// summary.
QString activityLine(const RemoteGitWrite& write);
QString activityLine(const AgentQuery& query);
QString shortTimeOfDay(Timestamp at);

}  // namespace tolvan::ui
