/*
 * Keeps the user's folds as two id sets per list and converts them to and from the stored
 * dictionary. Reading and writing walk the same table of lists and build their keys from the same
 * raw names, so what one writes the other finds again. An id in neither set has no recorded choice
 * and takes the caller's fallback.
 */
#include "TolvanUI/models/scope/sidebar/SidebarFolds.h"

#include "TolvanUI/models/runtime/Prefs.h"

namespace tolvan::ui {
namespace {

// The lists that are stored, restored and recognised by name. A list missing here would lose its
// folds on saving, so a new enum value belongs here as well as in rawValue().
constexpr SidebarFolds::List kSidebarFoldLists[] = {SidebarFolds::List::Git, SidebarFolds::List::Files,
                                                    SidebarFolds::List::Db};

QStringList sidebarFoldsSorted(const std::set<std::string>& ids) {
    QStringList list;
    for (const std::string& id : ids) list << QString::fromStdString(id);  // std::set keeps them ascending
    return list;
}

std::set<std::string> sidebarFoldsIds(const QStringList& list) {
    std::set<std::string> ids;
    for (const QString& id : list) ids.insert(id.toStdString());
    return ids;
}

}  // namespace

// These names are part of the stored keys; changing one would leave folds saved under the old name
// unread.
QString SidebarFolds::rawValue(List list) {
    switch (list) {
        case List::Git: return QStringLiteral("git");
        case List::Files: return QStringLiteral("files");
        case List::Db: return QStringLiteral("db");
    }
    return {};
}

std::optional<SidebarFolds::List> SidebarFolds::listFromRaw(const QString& text) {
    for (const List list : kSidebarFoldLists)
        if (rawValue(list) == text) return list;
    return std::nullopt;
}

bool SidebarFolds::isOpen(const std::string& id, List list, bool fallback) const {
    if (const auto open = unfolded.find(list); open != unfolded.end() && open->second.contains(id)) return true;
    if (const auto closed = folded.find(list); closed != folded.end() && closed->second.contains(id)) return false;
    return fallback;
}

void SidebarFolds::set(const std::string& id, bool open, List list) {
    // Opening an id moves it from folded to unfolded, closing it does the reverse. Without the
    // erase, an id unfolded earlier would stay open after a fold, since isOpen() looks at the
    // unfolded set first.
    auto& from = open ? folded : unfolded;
    auto& to = open ? unfolded : folded;
    if (const auto it = from.find(list); it != from.end()) it->second.erase(id);
    to[list].insert(id);
}

SidebarFolds::Dictionary SidebarFolds::dictionary() const {
    Dictionary out;
    // Empty sets write no key. With "b" and "a" folded in Git and nothing else, the result is the
    // single entry "git.folded" holding "a", "b".
    for (const List list : kSidebarFoldLists) {
        if (const auto it = folded.find(list); it != folded.end() && !it->second.empty())
            out[rawValue(list) + QStringLiteral(".folded")] = sidebarFoldsSorted(it->second);
        if (const auto it = unfolded.find(list); it != unfolded.end() && !it->second.empty())
            out[rawValue(list) + QStringLiteral(".unfolded")] = sidebarFoldsSorted(it->second);
    }
    return out;
}

SidebarFolds SidebarFolds::fromDictionary(const Dictionary& dictionary) {
    SidebarFolds folds;
    // Looks up the known keys only, so other entries are ignored, and ids repeated in a stored
    // list collapse in the set.
    for (const List list : kSidebarFoldLists) {
        if (const auto it = dictionary.find(rawValue(list) + QStringLiteral(".folded"));
            it != dictionary.end() && !it->second.isEmpty())
            folds.folded[list] = sidebarFoldsIds(it->second);
        if (const auto it = dictionary.find(rawValue(list) + QStringLiteral(".unfolded"));
            it != dictionary.end() && !it->second.isEmpty())
            folds.unfolded[list] = sidebarFoldsIds(it->second);
    }
    return folds;
}

QString SidebarFolds::storageKey(const QString& box, const std::optional<std::string>& project) {
    return QStringLiteral("sidebar.folds.") + Prefs::keyPart(box) + QLatin1Char('.') +
           Prefs::keyPart(QString::fromStdString(project.value_or("")));
}

}  // namespace tolvan::ui
