/*
 * Offers a repository's refs in two ways: a short menu with a limit for each kind, and a full
 * suggestion list without repeated names. Both start with the pseudo refs when asked and otherwise
 * keep the order of the given refs within a kind.
 */
#include "TolvanUI/models/diff/RefMenuItems.h"

#include <QSet>

#include "TolvanCore/git/GitPseudoRef.h"
#include "TolvanCore/git/GitRef.h"

namespace tolvan::ui {

std::vector<MenuItemData> RefMenuItems::items(const std::vector<GitRef>& refs, bool pseudo) {
    std::vector<MenuItemData> out;
    if (pseudo) {
        for (const GitPseudoRef ref : kAllGitPseudoRefs) {
            const QString text = QString::fromUtf8(label(ref));
            out.push_back(MenuItemData::action(text, text));
        }
        out.push_back(MenuItemData::separator());
    }
    int branches = 0;
    for (const GitRef& ref : refs) {
        // Counts branches alone, so tags or remote refs mixed into the list use up none of the 30
        // places.
        if (ref.kind != GitRef::Kind::Branch || branches == kMaxBranches) continue;
        ++branches;
        const QString name = QString::fromStdString(ref.name);
        // The mark goes into the title only; the id stays the bare name, or a pick would put "
        // (HEAD)" into the field.
        out.push_back(MenuItemData::action(name, ref.isHead ? name + QStringLiteral(" (HEAD)") : name));
    }
    out.push_back(MenuItemData::separator());
    int tags = 0;
    for (const GitRef& ref : refs) {
        if (ref.kind != GitRef::Kind::Tag || tags == kMaxTags) continue;
        ++tags;
        const QString name = QString::fromStdString(ref.name);
        out.push_back(MenuItemData::action(name, name));
    }
    return out;
}

QStringList RefMenuItems::suggestions(const std::vector<GitRef>& refs, bool pseudo) {
    QStringList out;
    if (pseudo)
        for (const GitPseudoRef ref : kAllGitPseudoRefs) out << QString::fromUtf8(label(ref));
    // Starts with the pseudo labels, so a branch that bears the same name as one of them is not
    // suggested twice.
    QSet<QString> seen(out.begin(), out.end());
    // One pass over all refs for each kind sets the order. A branch and a tag both called "v1"
    // give one suggestion, in the branch's place.
    for (const GitRef::Kind kind : {GitRef::Kind::Branch, GitRef::Kind::Tag, GitRef::Kind::Remote})
        for (const GitRef& ref : refs) {
            if (ref.kind != kind) continue;
            const QString name = QString::fromStdString(ref.name);
            if (!seen.contains(name)) {
                seen.insert(name);
                out << name;
            }
        }
    return out;
}

}  // namespace tolvan::ui
