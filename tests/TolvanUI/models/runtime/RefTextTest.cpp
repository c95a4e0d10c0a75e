/*
 * Checks how typed git refs are turned into the names passed on, how refs and ranges are
 * recognised and worded, and which refs the menu and the suggestion list offer. The RefText tests
 * are tables of input and expected text. The RefMenuItems tests build GitRef lists with a small
 * helper, flatten the resulting items to titles and compare order, dividers and limits.
 */
#include "TolvanUI/models/runtime/RefText.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRef.h"
#include "TolvanUI/models/diff/RefMenuItems.h"

namespace tolvan::ui {
namespace {

TEST(RefText, NormalisesTypedRefsToWhatTheBoxIsGiven) {
    const struct Case {
        const char16_t* typed;
        const char16_t* ref;
    } cases[] = {
        {u"working tree", u"WORKTREE"},
        {u"WORKTREE", u"WORKTREE"},
        {u"  staged\t", u"INDEX"},
        {u"\u00a0staged\u2003", u"INDEX"},  // any space separator is trimmed
        {u"INDEX", u"INDEX"},
        {u"Staged", u"Staged"},  // case-sensitive: passed on unchanged
        {u"worktree", u"worktree"},
        {u"staged\n", u"staged\n"},  // line breaks are not trimmed
        {u" main ", u"main"},
        {u"HEAD^", u"HEAD^"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        // Trimming comes before the lookup: "  staged" with its tab becomes "staged" and then
        // INDEX. With a line break left at the end the text no longer equals "staged", so it comes
        // back as typed.
        EXPECT_EQ(RefText::normalizedRef(typed), QString::fromUtf16(c.ref));
    }
}

TEST(RefText, TellsARefThatCountsBackFromACommit) {
    const struct Case {
        const char* ref;
        bool marked;
    } cases[] = {
        {"1a816c0820acfa72ec228b6700a481c11c3d7c89^", true},
        {"main^2", true},
        {"HEAD~3", true},
        {"topic~", true},
        {"1a816c0820acfa72ec228b6700a481c11c3d7c89", false},
        {"v2.0", false},
        {"release-2", false},
        {"^", false},
        {"~2", false},
        {"main^{commit}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        // A mark is "^" or "~" with optional digits at the very end and at least one character
        // before it. "main^2" counts, while "^" and "~2" have no ref to count back from, and
        // "main^{commit}" ends in a brace.
        EXPECT_EQ(RefText::endsWithAncestorMark(QString::fromUtf8(c.ref)), c.marked);
    }
}

TEST(RefText, PutsARangeInWords) {
    const struct Case {
        const char* from;
        const char* to;
        bool mergeBase;
        const char* words;
    } cases[] = {
        {"HEAD", "WORKTREE", false, "working tree vs HEAD"}, {"main", "INDEX", true, "staged \u2192 main"},
        {"main", "topic", true, "topic \u2192 main"},        {"INDEX", "WORKTREE", false, "working tree vs staged"},
        {"worktree", "index", false, "index vs worktree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // The label names the "to" side first. With mergeBase the two are joined by an arrow,
        // otherwise by "vs". Only the exact spellings WORKTREE and INDEX are put in words, so
        // lower-case "worktree" and "index" appear as they are, like branch names.
        EXPECT_EQ(RefText::rangeLabel(QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.mergeBase),
                  QString::fromUtf8(c.words));
    }
}

GitRef refMenuRef(const std::string& name, GitRef::Kind kind, bool head = false) {
    GitRef ref;
    ref.name = name;
    ref.kind = kind;
    ref.isHead = head;
    return ref;
}

// Separators become "---", so a single comparison covers the titles, their order and the place of
// each divider.
std::vector<std::string> refMenuTitles(const std::vector<MenuItemData>& items) {
    std::vector<std::string> out;
    for (const MenuItemData& item : items)
        out.push_back(item.kind == MenuItemData::Kind::Separator ? "---" : item.title.toStdString());
    return out;
}

TEST(RefMenuItems, OffersPseudoRefsBranchesAndTagsButNoRemotes) {
    const std::vector<GitRef> refs = {refMenuRef("main", GitRef::Kind::Branch, true),
                                      refMenuRef("origin/main", GitRef::Kind::Remote),
                                      refMenuRef("v1", GitRef::Kind::Tag), refMenuRef("topic", GitRef::Kind::Branch)};
    const auto items = RefMenuItems::items(refs, true);
    // Items are grouped by kind, not by place in the input: "topic" comes after the tag in refs
    // but joins "main" here. The remote ref gets no entry.
    EXPECT_EQ(refMenuTitles(items),
              (std::vector<std::string>{"working tree", "staged", "---", "main (HEAD)", "topic", "---", "v1"}));
    // Picks put the label or the bare name into the field.
    EXPECT_EQ(items[0].id, QStringLiteral("working tree"));
    // Separators count as items, so the first branch is at index 3. The "(HEAD)" mark belongs to
    // the title alone and must not get into the id.
    EXPECT_EQ(items[3].id, QStringLiteral("main"));

    // Without pseudo refs and tags: the branches and the one divider.
    const auto plain = RefMenuItems::items({refs[0], refs[3]}, false);
    // The divider closes the branch group even when no tags follow it.
    EXPECT_EQ(refMenuTitles(plain), (std::vector<std::string>{"main (HEAD)", "topic", "---"}));
}

TEST(RefMenuItems, ListsAtMostThirtyBranchesAndFifteenTagsInListOrder) {
    std::vector<GitRef> refs;
    for (int i = 1; i <= 40; ++i) refs.push_back(refMenuRef("b" + std::to_string(i), GitRef::Kind::Branch));
    for (int i = 1; i <= 20; ++i) refs.push_back(refMenuRef("t" + std::to_string(i), GitRef::Kind::Tag));
    const auto titles = refMenuTitles(RefMenuItems::items(refs, false));
    // Of 40 branches and 20 tags, 30 and 15 remain, with one divider between them. ASSERT is
    // needed because the lines below index into the list.
    ASSERT_EQ(titles.size(), 30u + 1u + 15u);
    EXPECT_EQ(titles[29], "b30");
    EXPECT_EQ(titles[30], "---");
    EXPECT_EQ(titles.back(), "t15");
}

TEST(RefMenuItems, SuggestsEveryRefTheMenuCutsEachNameOnce) {
    std::vector<GitRef> refs = {refMenuRef("origin/main", GitRef::Kind::Remote)};
    for (int i = 1; i <= 178; ++i) refs.push_back(refMenuRef("v" + std::to_string(i), GitRef::Kind::Tag));
    for (int i = 1; i <= 40; ++i) refs.push_back(refMenuRef("b" + std::to_string(i), GitRef::Kind::Branch));
    refs.push_back(refMenuRef("b1", GitRef::Kind::Tag));  // a tag named like a branch
    const QStringList plain = RefMenuItems::suggestions(refs, false);
    // The input holds 220 refs but gives 219 suggestions, since the tag "b1" repeats a branch
    // name. Neither menu limit applies here, and the remote ref is included.
    ASSERT_EQ(plain.size(), 40 + 178 + 1);
    EXPECT_EQ(plain.front(), QStringLiteral("b1"));  // branches first, in list order
    EXPECT_EQ(plain[39], QStringLiteral("b40"));
    EXPECT_EQ(plain[40], QStringLiteral("v1"));  // then tags
    // The tags fill indexes 40 to 217, that is 40 + 178 - 1. The second "b1" takes no place among
    // them.
    EXPECT_EQ(plain[217], QStringLiteral("v178"));
    EXPECT_EQ(plain.back(), QStringLiteral("origin/main"));  // then remote-tracking refs
    const QStringList pseudo = RefMenuItems::suggestions(refs, true);
    EXPECT_EQ(pseudo.mid(0, 3), (QStringList{"working tree", "staged", "b1"}));
}

}  // namespace
}  // namespace tolvan::ui
