#include "TolvanCore/text/Slug.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(Slug, SlugifiesNamesOfAnyScript) {
    const struct {
        const char* text;
        const char* slug;
    } cases[] = {
        {"Shop DB (prod)", "shop-db-prod"},
        {"__a__b__", "a-b"},
        {"  --a__b--  ", "a-b"},
        {"Shop API", "shop-api"},
        {"Web App", "web-app"},
        {"Café Crème", "café-crème"},
        {"Cafe\xCC\x81", "café"},            // decomposed accent joins its letter
        {"Ünïcödé", "ünïcödé"},
        {"Москва 2024", "москва-2024"},
        {"東京/大阪", "東京-大阪"},
        {"①②", "①②"},                      // numbers of another numeric type
        {"a.b..c", "a-b-c"},
        {"../../etc/passwd", "etc-passwd"},
        {"--", ""},
        {"", ""},
        {"!!! ???", ""},
        {"falcon", "falcon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(slugify(c.text), c.slug);
    }
}

TEST(Slug, ValidOnlyWhenEqualToItsOwnSlug) {
    const struct {
        const char* id;
        bool valid;
    } cases[] = {
        {"falcon", true},   {"v2", true},   {"web-app-2", true}, {"a1-b2-c3", true}, {"", false},         {"Falcon", false},
        {"web app", false}, {"web_app", false},  {"web--app", false}, {"-web", false},    {"web-", false},
        {"a/b", false},     {"..", false},       {"a.json", false},  {"a\nb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(isValidSlug(c.id), c.valid);
    }
}

}  // namespace
}  // namespace tolvan
