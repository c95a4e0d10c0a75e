#include "TolvanSymbols/packs/PackRow.h"

#include <set>

#include <gtest/gtest.h>

#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/packs/PackManifest.h"

namespace tolvan {
namespace {

std::vector<std::string> manifestIds() {
    std::vector<std::string> ids;
    for (const PackManifestEntry& entry : PackManifest::entries()) ids.push_back(entry.id);
    return ids;
}

// The store lists the packs in manifest order, grouped by bundle; the
// registry answers in row order. Both are seen on the wire.
TEST(PackRows, TheManifestAndTheRegistryKeepTheirOrders) {
    EXPECT_EQ(manifestIds(), (std::vector<std::string>{
                                 "php",  "typescript", "tsx",   "javascript", "elixir", "heex",    "vue",  "svelte",
                                 "twig", "html",       "swift", "kotlin",     "java",   "c_sharp", "lua",  "c",
                                 "cpp",  "rust",       "go",    "zig",        "python", "ruby",    "bash", "scala",
                             }));
    std::vector<std::string> bundles;
    for (const PackManifestEntry& entry : PackManifest::entries())
        if (bundles.empty() || bundles.back() != entry.bundle) bundles.push_back(entry.bundle);
    EXPECT_EQ(bundles, (std::vector<std::string>{"web", "mobile & games", "systems", "data", "other"}));

    std::vector<std::string> defined;
    for (const LanguagePack& pack : LanguagePacks::all()) defined.push_back(pack.id);
    EXPECT_EQ(defined, (std::vector<std::string>{
                           "php", "typescript", "tsx",  "javascript", "vue",     "svelte", "python", "swift",
                           "go",  "rust",       "twig", "html",       "c_sharp", "java",   "kotlin", "c",
                           "cpp", "ruby",       "bash", "scala",      "zig",     "elixir", "heex",   "lua",
                       }));
}

TEST(PackRows, EachPackHasOnePlaceAndItsExtensionsOnce) {
    std::set<int> places;
    std::set<std::string_view> ids;
    std::set<std::string_view> extensions;
    for (const PackRow& row : PackRow::all()) {
        SCOPED_TRACE(std::string(row.id));
        EXPECT_TRUE(places.insert(row.listed).second);
        EXPECT_TRUE(ids.insert(row.id).second);
        for (std::string_view extension : row.extensions) EXPECT_TRUE(extensions.insert(extension).second);
    }
}

// A grammar pack without its grammar pin would never download, one without
// queries would find no symbols, and a resolver the table names but the build
// did not find would leave go to definition silent.
TEST(PackRows, EveryPackGetsWhatItsRowNames) {
    for (const PackRow& row : PackRow::all()) {
        SCOPED_TRACE(std::string(row.id));
        const PackManifestEntry* entry = PackManifest::entry(row.id);
        ASSERT_NE(entry, nullptr);
        const LanguagePack* pack = LanguagePacks::pack(row.id);
        ASSERT_NE(pack, nullptr);
        if (row.source == PackSource::Grammar) {
            EXPECT_TRUE(entry->url.has_value());
            EXPECT_FALSE(entry->queries.empty());
        } else {
            EXPECT_FALSE(entry->url.has_value());
        }
        if (!row.resolver.empty()) {
            EXPECT_NE(pack->references, nullptr);
        }
        if (!row.tablesOf.empty()) {
            const LanguagePack* of = LanguagePacks::pack(row.tablesOf);
            ASSERT_NE(of, nullptr);
            EXPECT_EQ(pack->kinds, of->kinds);
            EXPECT_EQ(pack->references, of->references);
        }
        for (std::string_view required : row.requirements) EXPECT_NE(PackRow::of(required), nullptr) << required;
    }
    // The script packs share one resolver, as they share their world's types.
    EXPECT_EQ(LanguagePacks::pack("typescript")->references, LanguagePacks::pack("javascript")->references);
}

}  // namespace
}  // namespace tolvan
