#include <gtest/gtest.h>

#include "tests/TolvanDaemon/symbols/BoxDefinitions.h"

namespace tolvan {
namespace {

// Go to definition in Zig and Elixir through the box.
class ZigElixirDefinitionsTest : public testing::BoxDefinitionsTest {
protected:
    ZigElixirDefinitionsTest() : BoxDefinitionsTest({"zig", "elixir"}) {}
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
    addRoot(
        {{"lib/app_web.ex",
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
         {"lib/other/page_controller.ex",
          "defmodule Other.PageController do\n  def index(conn, _params), do: conn\nend\n"}});
    // Two modules define card and index: the component tag finds the one the
    // view's use imports through its quote, the route atom the controller
    // its scope names.
    EXPECT_EQ(definitions("card", "lib/app_web/controllers/page_html.ex", 6, 6),
              "lib/app_web/components/core_components.ex:2");
    EXPECT_EQ(definitions("index", "lib/app_web/router.ex", 3, 30), "lib/app_web/controllers/page_controller.ex:2");
}

}  // namespace
}  // namespace tolvan
