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
        {"Cafe\xCC\x81", "café"},  // decomposed accent joins its letter
        {"Ünïcödé", "ünïcödé"},
        {"Москва 2024", "москва-2024"},
        {"東京/大阪", "東京-大阪"},
        {"①②", "①②"},  // numbers of another numeric type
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
        {"falcon", true},  {"v2", true},       {"web-app-2", true}, {"a1-b2-c3", true},  {"", false},
        {"Falcon", false}, {"web app", false}, {"web_app", false},  {"web--app", false}, {"-web", false},
        {"web-", false},   {"a/b", false},     {"..", false},       {"a.json", false},   {"a\nb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(isValidSlug(c.id), c.valid);
    }
}

// A slug names files, whose names hold at most 255 bytes: its limit is in
// bytes, so letters of other scripts count for two to four.
TEST(Slug, LimitedInBytes) {
    std::string cyrillic;  // two bytes a letter
    for (std::size_t i = 0; i < kMaxSlugBytes / 2; ++i) cyrillic += "\u0436";
    const struct {
        const char* name;
        std::string id;
        bool valid;
    } cases[] = {
        {"the longest", std::string(kMaxSlugBytes, 'a'), true},
        {"a byte more", std::string(kMaxSlugBytes + 1, 'a'), false},
        {"words at the limit", std::string(kMaxSlugBytes / 2 - 1, 'a') + "-" + std::string(kMaxSlugBytes / 2, 'b'),
         true},
        {"two-byte letters at the limit", cyrillic, true},
        {"one two-byte letter more", cyrillic + "\u0436", false},
        {"the probe's 250", std::string(250, 'c'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidSlug(c.id), c.valid);
    }
    EXPECT_LE(1 + kMaxSlugBytes + std::string_view(".json.XXXXXX").size(), 255u);
}

}  // namespace
}  // namespace tolvan
