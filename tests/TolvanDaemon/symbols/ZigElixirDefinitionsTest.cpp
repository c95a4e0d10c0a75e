#include <gtest/gtest.h>

#include <filesystem>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

using testing::RunningBox;

// Go to definition in Zig and Elixir through the box: a folder root indexed
// with the real packs, where the caret's answer comes from the language's
// resolver rather than from a search by name.
class ZigElixirDefinitionsTest : public ::testing::Test {
protected:
    void addRoot(const std::vector<std::pair<std::string, std::string>>& files) {
        const std::filesystem::path root = box.dir / "code";
        for (const auto& [path, text] : files) testing::writeTreeFile(root / path, text);
        local.saveFileRoot({.id = "code", .name = "Code", .path = root.string()});
        local.symbols("code", "warm", 1);  // waits for the first build
    }

    // "path:line" of each answer.
    std::string definitions(const std::string& name, const std::string& path, std::int64_t line, std::int64_t column) {
        std::string out;
        for (const SymbolHit& hit :
             local.definitions("code", name, SymbolContext{.path = path, .line = line, .column = column}))
            out += (out.empty() ? "" : " ") + hit.path + ":" + std::to_string(hit.line);
        return out;
    }

    testing::RegisteredGrammars grammars{"zig", "elixir"};
    RunningBox box;
    LocalClient local{*box.services};
};

TEST_F(ZigElixirDefinitionsTest, ZigMembersResolveThroughTheImportedFile) {
    addRoot({{"libs/shapes.zig", "pub fn area() u32 {\n    return 1;\n}\n"},
             {"src/other.zig", "pub fn area() u32 {\n    return 2;\n}\n"},
             {"src/main.zig",
              "const shapes = @import(\"../libs/shapes.zig\");\npub fn main() void {\n    _ = shapes.area();\n}\n"}});
    // Both files declare area; the file the constant imports is the answer.
    EXPECT_EQ(definitions("area", "src/main.zig", 3, 15), "libs/shapes.zig:1");
}

TEST_F(ZigElixirDefinitionsTest, ElixirComponentsAndRoutesResolveThroughTheirModules) {
    addRoot({{"lib/app_web.ex",
              "defmodule AppWeb do\n  def html do\n    quote do\n      import AppWeb.CoreComponents\n    end\n  end\n\n"
              "  defmacro __using__(which) when is_atom(which) do\n    apply(__MODULE__, which, [])\n  end\nend\n"},
             {"lib/app_web/components/core_components.ex",
              "defmodule AppWeb.CoreComponents do\n  def card(assigns) do\n    assigns\n  end\nend\n"},
             {"lib/other/cards.ex", "defmodule Other.Cards do\n  def card(assigns), do: assigns\nend\n"},
             {"lib/app_web/controllers/page_html.ex",
              "defmodule AppWeb.PageHTML do\n  use AppWeb, :html\n\n  def home(assigns) do\n    ~H\"\"\"\n"
              "    <.card title=\"x\" />\n    \"\"\"\n  end\nend\n"},
             {"lib/app_web/router.ex",
              "defmodule AppWeb.Router do\n  scope \"/\", AppWeb do\n    get \"/\", PageController, :index\n  end\nend\n"},
             {"lib/app_web/controllers/page_controller.ex",
              "defmodule AppWeb.PageController do\n  def index(conn, _params), do: conn\nend\n"},
             {"lib/other/page_controller.ex", "defmodule Other.PageController do\n  def index(conn, _params), do: conn\nend\n"}});
    // Two modules define card and index: the component tag finds the one the
    // view's use imports through its quote, the route atom the controller
    // its scope names.
    EXPECT_EQ(definitions("card", "lib/app_web/controllers/page_html.ex", 6, 6),
              "lib/app_web/components/core_components.ex:2");
    EXPECT_EQ(definitions("index", "lib/app_web/router.ex", 3, 30), "lib/app_web/controllers/page_controller.ex:2");
}

}  // namespace
}  // namespace tolvan
