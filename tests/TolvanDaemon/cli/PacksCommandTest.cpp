#include "TolvanDaemon/cli/PacksCommand.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(PacksCommand, ListLinesKeepTheirColumnsWhateverTheValues) {
    const struct {
        LanguagePackInfo row;
        const char* line;
    } cases[] = {
        {{.id = "go",
          .extensions = {"go"},
          .version = "0.23.4",
          .size = 1572864,
          .installed = true,
          .bundle = "systems"},
         "* go          0.23.4  1.5 MB  systems  .go"},
        // Nothing to download shows "-"; a single byte still rounds to 0.0 MB.
        {{.id = "twig", .extensions = {"twig"}, .size = 0, .installed = true, .bundle = "web"},
         "* twig                -       web  .twig"},
        {{.id = "tiny", .extensions = {"t"}, .version = "1", .size = 1, .bundle = "other"},
         "  tiny        1       0.0 MB  other  .t"},
        // Long ids, versions and sizes are cut to their columns.
        {{.id = "abcdefghijkl",
          .extensions = {"a", "b"},
          .version = "2024.12.31",
          .size = 100LL * 1048576,
          .bundle = "mobile & games"},
         "  abcdefghijk 2024.12 100.0 M mobile & games  .a .b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.id);
        EXPECT_EQ(PacksCommand::listLine(c.row), c.line);
    }
}

}  // namespace
}  // namespace tolvan
