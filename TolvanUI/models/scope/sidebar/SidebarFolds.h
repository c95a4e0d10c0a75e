#pragma once
// Which rows of the sidebar's foldable lists (repositories, folder roots,
// connections) the user folded or unfolded by hand. An id never toggled
// takes the default its section gives. The stored form is a dictionary of
// sorted id lists under "<list>.folded" and "<list>.unfolded", kept per box
// and project. Plain value; any thread.

#include <map>
#include <optional>
#include <set>
#include <string>

#include <QString>
#include <QStringList>

namespace tolvan::ui {

struct SidebarFolds {
    enum class List { Git, Files, Db };
    using Dictionary = std::map<QString, QStringList>;

    std::map<List, std::set<std::string>> folded;
    std::map<List, std::set<std::string>> unfolded;

    static QString rawValue(List list);
    static std::optional<List> listFromRaw(const QString& text);

    // An explicit unfold wins over a fold of the same id.
    bool isOpen(const std::string& id, List list, bool fallback) const;
    // Afterwards the id stands in exactly one of the list's two sets.
    void set(const std::string& id, bool open, List list);

    Dictionary dictionary() const;
    static SidebarFolds fromDictionary(const Dictionary& dictionary);
    // "sidebar.folds.<box>.<project>", the variable parts escaped for the
    // preferences store; nothing after the last "." without a project.
    static QString storageKey(const QString& box, const std::optional<std::string>& project);

    bool operator==(const SidebarFolds&) const = default;
};

}  // namespace tolvan::ui
