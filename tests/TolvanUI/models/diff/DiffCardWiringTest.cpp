#include "TolvanUI/models/diff/DiffCardModel.h"

#include <gtest/gtest.h>

#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanUI/models/app/CardOpeners.h"
#include "TolvanUI/models/editor/EditorFontChoices.h"
#include "TolvanUI/models/shell/BuiltFeatures.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

TEST(DiffCardWiring, AStoredDiffCardComesBackWiredToTheWindow) {
    WindowHarness h;
    h.seedShop();
    auto window = h.makeWindow();
    h.prefs->setDouble(QString::fromLatin1(EditorFontChoices::kSizeKey), 14);

    CardBody body;
    body.value = CardBody::Diff{"api--fix", "HEAD", "WORKTREE", {"a.c", "b.c"}, std::string("wip")};
    auto card = DiffCardModel::make(body, *window);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title(), QStringLiteral("Changes \u00b7 fix"));
    EXPECT_EQ(card->viewed(), (std::set<std::string>{"a.c", "b.c"}));
    EXPECT_EQ(card->commitMessage(), QStringLiteral("wip"));
    EXPECT_DOUBLE_EQ(card->patchFont().size, 12.5);  // read from the window's preferences
    EXPECT_EQ(h.client->callCount("diffFiles"), 0u);

    // Its requests go through the window's client.
    h.client->answer("diffFiles", GitDiffSummary{});
    h.run(card->load());
    ASSERT_EQ(h.client->callCount("diffFiles"), 1u);
    EXPECT_EQ(h.client->calls("diffFiles")[0].args.at(0), "api--fix");

    // The window rebuilds stored diff cards as diff card models once their
    // view is built; until then as stored cards.
    const auto rebuilt = window->makeCardModel(body);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(dynamic_cast<DiffCardModel*>(rebuilt.get()) != nullptr, BuiltFeatures::isBuilt(Feature::DiffCardView));
    EXPECT_EQ(rebuilt->body(), body);
    rebuilt->teardown();
    card->teardown();
}

}  // namespace
}  // namespace tolvan::ui::testing
