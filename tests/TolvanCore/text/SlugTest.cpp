#include "TolvanCore/text/Slug.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(Slug, LowerCasesAndJoinsLettersAndNumbers) {
    const struct {
        const char* text;
        const char* slug;
    } cases[] = {
        {"", ""},
        {"Shop API", "shop-api"},
        {"  --a__b--  ", "a-b"},
        {"../etc/passwd", "etc-passwd"},
        {"Caf\xC3\xA9 2", "caf\xC3\xA9-2"},
        {"Cafe\xCC\x81", "caf\xC3\xA9"},  // a decomposed accent stays with its letter
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"a.b", "a-b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(slugify(c.text), c.slug);
    }
}

TEST(Slug, ValidOnlyWhenItIsItsOwnSlug) {
    for (const char* good : {"shop", "shop-api", "v2"}) EXPECT_TRUE(isValidSlug(good)) << good;
    for (const char* bad : {"", "Shop", "a/b", "..", "a.json", "-a", "a b"}) EXPECT_FALSE(isValidSlug(bad)) << bad;
}

}  // namespace
}  // namespace tolvan
