#include <filesystem>

#include <gtest/gtest.h>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

using testing::RunningBox;

// Templates name components and files rather than declare them: go to
// definition on a tag or a quoted template path must answer the file the
// template means, while the code of a Vue script block is read by its own
// language's resolver. Each answer is checked in process and over the admin
// socket. Every target name is declared twice, so a lookup by name alone
// would give two answers.
class TemplateDefinitionRoutesTest : public ::testing::Test {
protected:
    TemplateDefinitionRoutesTest() {
        const std::filesystem::path root = box.dir / "site";
        const auto write = [&](const std::string& path, const std::string& text) {
            testing::writeTreeFile(root / path, text);
        };
        write("src/components/MyCard.vue", "<template>\n  <div>card</div>\n</template>\n");
        write("src/App.vue",
              "<template>\n"
              "  <MyCard />\n"
              "</template>\n"
              "<script lang=\"ts\">\n"
              "import MyCard from './components/MyCard.vue'\n"
              "import { Store } from './store'\n"
              "new Store().save()\n"
              "</script>\n");
        write("src/store.ts", "export class Store {\n  save() {}\n}\n");
        write("other/store.ts", "export class Store {\n  save() {}\n}\n");
        write(
            "templates/pages/home.html.twig",
            "{% extends 'base.html.twig' %}\n{% include 'partials/nav.html.twig' %}\n{% include 'gone.html.twig' %}\n");
        write("templates/base.html.twig", "<html></html>\n");
        write("templates/partials/nav.html.twig", "<nav></nav>\n");
        write("resources/views/welcome.blade.php", "<div>\n@include('partials.nav')\n</div>\n");
        write("resources/views/partials/nav.blade.php", "<nav></nav>\n");
        local.saveFileRoot({.id = "site", .name = "Site", .path = root.string()});
        local.symbols("site", "warm", 1);  // the first build ends before the lookups
    }

    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript", "php"};
    RunningBox box;
    LocalClient local{*box.services};
    std::unique_ptr<RemoteClient> remote = socketClient((box.dir / "sock" / "tolvand.sock").string());
};

TEST_F(TemplateDefinitionRoutesTest, TagsPathsAndScriptCodeAnswerThroughTheRoute) {
    const struct {
        const char* path;
        std::int64_t line;
        std::int64_t column;
        const char* name;
        const char* expected;  // "path:line" of each answer
    } cases[] = {
        // a component tag in a Vue template, and code of its script block
        {"src/App.vue", 2, 3, "MyCard", "src/components/MyCard.vue:1"},
        {"src/App.vue", 7, 12, "save", "src/store.ts:2"},
        // quoted template paths in Twig and Blade
        {"templates/pages/home.html.twig", 2, 12, "partials", "templates/partials/nav.html.twig:1"},
        {"templates/pages/home.html.twig", 1, 12, "base", "templates/base.html.twig:1"},
        {"resources/views/welcome.blade.php", 2, 10, "partials", "resources/views/partials/nav.blade.php:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.name);
        const SymbolContext at{.path = c.path, .line = c.line, .column = c.column};
        for (TolvanClient* client : {static_cast<TolvanClient*>(&local), static_cast<TolvanClient*>(remote.get())}) {
            std::string answers;
            for (const SymbolHit& hit : client->definitions("site", c.name, at))
                answers += (answers.empty() ? "" : " ") + hit.path + ":" + std::to_string(hit.line);
            EXPECT_EQ(answers, c.expected);
        }
    }
}

}  // namespace
}  // namespace tolvan
