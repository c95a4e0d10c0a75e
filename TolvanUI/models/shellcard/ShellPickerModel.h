#pragma once
// The command picker of a shell card: the project's recent commands and the
// scripts of the card's folder, filtered by a search text, with a selection
// that Return picks. Each load raises a generation and only the newest load
// fills the list, so a slow answer for the folder the card left never
// replaces the one for the folder it is in now. Holds the window's shell
// cards weakly: once they are gone, so is the rest of the window. GUI thread
// only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tolvan::ui {

class Clock;
class ComposeServices;
class ProjectScope;
class ShellRuns;

class ShellPickerModel : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kRecentGroup = "Recent";
    static constexpr const char* kPlaceholder = "Recent commands and the project's scripts";
    static constexpr const char* kLoadingText = "Loading\u2026";
    static constexpr const char* kNoMatchText = "Nothing matches.";

    struct Item {
        int id = 0;
        QString group;
        std::string command;
        QString detail;
        std::optional<std::string> root;
        std::optional<std::string> dir;
        std::optional<std::string> service;
        std::string ecosystem;  // empty for a recent command
        bool operator==(const Item&) const = default;
    };
    // What a pick hands to the card.
    struct Choice {
        std::string command;
        std::optional<std::string> root;
        std::optional<std::string> dir;
        std::optional<std::string> service;
        bool operator==(const Choice&) const = default;
    };

    // Where a section's scripts run for the whole project: on the box itself
    // or in one compose service of the root's stack.
    struct PlaceEntry {
        QString title;
        std::optional<std::string> service;
        bool current = false;
        bool operator==(const PlaceEntry&) const = default;
    };
    struct PlaceMenu {
        QString label;
        QString toolTip;
        bool inService = false;  // the label in the accent tone
        std::vector<PlaceEntry> entries;
        bool operator==(const PlaceMenu&) const = default;
    };

    ShellPickerModel(ShellRuns& shells, ComposeServices& compose, const ProjectScope& scope, Clock& clock,
                     std::string root, std::optional<std::string> dir, QObject* parent = nullptr);

    const std::string& root() const { return root_; }
    const std::optional<std::string>& dir() const { return dir_; }
    // A new folder or root loads again; the list of the last load stays
    // shown until the new one has come.
    void setPlace(std::string root, std::optional<std::string> dir);
    QCoro::Task<> load();

    const std::vector<Item>& items() const { return items_; }
    bool loaded() const { return loaded_; }
    const QString& search() const { return search_; }
    void setSearch(const QString& text);
    std::vector<Item> shown() const;
    int selected() const { return selected_; }
    void setSelected(int index);
    // False when nothing is shown (the key then goes to the field).
    bool moveSelection(int step);
    // The selected shown entry with the service it runs in, if any.
    std::optional<Choice> chooseSelected() const;
    // The menu of a script section, when the root's stack has files and
    // services; none for recent commands.
    std::optional<PlaceMenu> placeMenu(const std::string& ecosystem) const;
    // Stores the project's choice; the picker does not wait for it.
    void choosePlace(const std::string& ecosystem, const std::optional<std::string>& service);
    // The text instead of the list when nothing is shown.
    QString emptyText() const;
    // The first line of a command, or the whole when it has none.
    static QString firstLine(const std::string& command);

Q_SIGNALS:
    void changed();

private:
    QPointer<ShellRuns> shells_;
    ComposeServices& compose_;
    const ProjectScope& scope_;
    Clock& clock_;
    std::string root_;
    std::optional<std::string> dir_;
    std::vector<Item> items_;
    bool loaded_ = false;
    QString search_;
    int selected_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace tolvan::ui
