/*
 * Checks how a flat list of language packs is grouped into titled sections, how packs are ordered
 * inside one, and when a section offers to install everything at once. The two helpers reduce
 * sections and packs to plain strings, so a single comparison covers both membership and order.
 * The install test then feeds the ids picked from a section into the decision to show the offer.
 */
#include "TolvanUI/models/languages/LanguageSections.h"

#include <gtest/gtest.h>

#include "tests/TolvanUI/support/LanguageFixture.h"

namespace tolvan::ui::testing {
namespace {

std::vector<std::string> bundles(const std::vector<LanguageSection>& sections) {
    std::vector<std::string> names;
    for (const auto& s : sections) names.push_back(s.bundle);
    return names;
}

std::vector<std::string> names(const LanguageSection& section) {
    std::vector<std::string> n;
    for (const auto& p : section.packs) n.push_back(p.id);
    return n;
}

TEST(LanguageSectionsOrder, FixedBundlesFirstThenOthersInPlainOrder) {
    using P = LanguageFixture;
    const std::vector<LanguagePackInfo> packs = {
        P::pack("z", "Z", false, 1, "zeta"),  P::pack("d", "D", false, 1, "data"),
        P::pack("w", "W", false, 1, "web"),   P::pack("x", "X", false, 1, "extras"),
        P::pack("t", "T", false, 1, "Tools"), P::pack("o", "O", false, 1, "other"),
    };
    // The first three bundles have a fixed rank: sorted by name, "web" would come after "data" and
    // "other". The rest compare case-sensitively, so "Tools" precedes "extras" because capitals
    // sort before small letters.
    EXPECT_EQ(bundles(LanguageSections::sections(packs)),
              (std::vector<std::string>{"web", "data", "other", "Tools", "extras", "zeta"}));
    EXPECT_EQ(LanguageSections::title("mobile & games"), QStringLiteral("Mobile & Games"));
    EXPECT_EQ(LanguageSections::title("Tools"), QStringLiteral("Tools"));
}

TEST(LanguageSectionsOrder, NamesByNumberAndCaseInsensitiveStably) {
    using P = LanguageFixture;
    // As plain text "Alpha 10" would precede "Alpha 9", but the digits compare as numbers. "go"
    // and "Go" tie, so they keep their input order.
    const std::vector<LanguagePackInfo> packs = {P::pack("a10", "Alpha 10", false), P::pack("go1", "go", false),
                                                 P::pack("a9", "Alpha 9", false), P::pack("go2", "Go", false)};
    const auto sections = LanguageSections::sections(packs);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(names(sections[0]), (std::vector<std::string>{"a9", "a10", "go1", "go2"}));
}

TEST(LanguageSectionsInstallAll, TwoOrMoreMissingAndNoneInstalling) {
    LanguageFixture f;
    using P = LanguageFixture;
    LanguageSection section{"web", {P::pack("a", "A", false), P::pack("b", "B", true), P::pack("c", "C", false)}};
    const auto ids = LanguageSections::installAllCandidates(section);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(LanguageSections::showsInstallAll(f, ids));
    EXPECT_FALSE(LanguageSections::showsInstallAll(f, {"a"}));
    // One candidate already installing hides the offer, although "a" is still missing.
    f.installingIds = {"c"};
    EXPECT_FALSE(LanguageSections::showsInstallAll(f, ids));
}

}  // namespace
}  // namespace tolvan::ui::testing
