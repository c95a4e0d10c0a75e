/*
 * Runs reference lookups over a small Phoenix-style project and checks which definitions a name
 * leads to. SourceProject holds the source texts and expectSites() compares the answers at marked
 * spots, while templates are put to ElixirReferences directly. The facts stated for a file, such
 * as modules, arities, quotes, scopes and views, are printed by elixirSummary() and compared as
 * text. The remaining tests cover the node names the grammar must have and input nested 100,000
 * levels deep.
 */
#include "TolvanSymbols/lang/elixir/ElixirReferences.h"

#include <cstring>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/facts/KindNames.h"
#include "TolvanSymbols/lang/elixir/ElixirFacts.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/LangTestSupport.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

// Expected rows give a file and a line counted from 1 in these texts, so a line added or removed
// here moves the numbers in the tests below. The files also lean on each other: url_for, called in
// page_controller.ex, is defined nowhere but in a quote of app_web.ex.
const testing::SourceProject::Files kElixirProject = {
    {"lib/app/accounts/user.ex", R"ex(defmodule App.Accounts.User do
  use Ecto.Schema
  @type t :: %__MODULE__{}
  schema "users" do
    field :email, :string
    belongs_to :org, App.Org
    has_many :posts, App.Post
    timestamps()
  end
end
)ex"},
    {"lib/app/org.ex", R"ex(defmodule App.Org do
  defstruct [:name, plan: :free]
  def label(org), do: org.name
end
)ex"},
    {"lib/app/accounts.ex", R"ex(defmodule App.Accounts do
  alias App.Accounts.User
  alias App.{Repo, Helpers}
  import App.Helpers, only: [normalize: 1]

  @spec get_user!(term) :: User.t() | nil
  def get_user!(id), do: Repo.get!(User, id)

  def fetch(%User{} = user), do: user.email
  def fetch(id, opts \\ []), do: {id, opts}

  @spec owner(User.t()) :: App.Org.t()
  def owner(user) do
    user.org
  end

  defdelegate find(id), to: App.Accounts.Store, as: :lookup

  def run(id) do
    user = get_user!(id)
    user.email
    normalize(id)
    id |> get_user!()
    &get_user!/1
    user.org.name
    fetch(id)
    fetch(id, [])
    _mod = __MODULE__
    %User{email: "x"}
  end
end
)ex"},
    {"lib/app/accounts/store.ex", R"ex(defmodule App.Accounts.Store do
  def lookup(id), do: id
end
)ex"},
    {"lib/app/helpers.ex", R"ex(defmodule App.Helpers do
  def normalize(x), do: x
  def other(x), do: x
end
)ex"},
    {"lib/app_web.ex", R"ex(defmodule AppWeb do
  def controller do
    quote do
      use Phoenix.Controller, formats: [:html]
      import AppWeb.Gettext
      unquote(verified_routes())
    end
  end

  def html do
    quote do
      import AppWeb.CoreComponents
    end
  end

  def verified_routes do
    quote do
      def url_for(path), do: path
    end
  end

  defmacro __using__(which) when is_atom(which) do
    apply(__MODULE__, which, [])
  end
end
)ex"},
    {"lib/app_web/components/core_components.ex", R"ex(defmodule AppWeb.CoreComponents do
  use Phoenix.Component

  def button(assigns) do
    ~H"""
    <button><%= render_slot(@inner_block) %></button>
    """
  end

  def card(assigns) do
    ~H"""
    <div class="card"><.button>Go</.button></div>
    """
  end
end
)ex"},
    {"lib/app_web/controllers/page_controller.ex", R"ex(defmodule AppWeb.PageController do
  use AppWeb, :controller
  plug :authenticate when action in [:index]

  def index(conn, _params) do
    url_for("/")
    App.Accounts.find(1)
    render(conn, :index)
  end

  defp authenticate(conn, _opts), do: conn
end
)ex"},
    {"lib/app_web/controllers/page_html.ex", R"ex(defmodule AppWeb.PageHTML do
  use AppWeb, :html
  embed_templates "page_html/*"

  def home(assigns) do
    ~H"""
    <.card title="x"/>
    <AppWeb.CoreComponents.button>Hi</AppWeb.CoreComponents.button>
    """
  end
end
)ex"},
    {"lib/app_web/router.ex", R"ex(defmodule AppWeb.Router do
  use Phoenix.Router

  scope "/", AppWeb do
    get "/", PageController, :index
  end
end
)ex"},
};

class ElixirReferencesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"elixir"};
};

// The bar in a snippet marks the spot that is asked about. std::nullopt means that the spot gives
// no answer at all, while empty Rows means a reference whose target has no definition. The head
// defmodule App.Accounts shows both: App gives empty Rows, and Accounts, the name being defined,
// gives std::nullopt.
TEST_F(ElixirReferencesTest, GoesToModulesFunctionsFieldsTypesRoutesAndComponents) {
    const testing::SourceProject project(kElixirProject);
    const char* accounts = "lib/app/accounts.ex";
    const char* user = "lib/app/accounts/user.ex";
    const char* web = "lib/app_web.ex";
    const char* controller = "lib/app_web/controllers/page_controller.ex";
    const char* components = "lib/app_web/components/core_components.ex";
    const char* html = "lib/app_web/controllers/page_html.ex";
    // Inside scope "/", AppWeb the name PageController means AppWeb.PageController, and the :index
    // after it is looked up as a function of that module.
    const char* router = "lib/app_web/router.ex";
    // Some snippets carry leading spaces, a newline or do: to tell repeated text apart. user.email
    // occurs twice in accounts.ex: in fetch() the type comes from the struct pattern, in run()
    // from the @spec of the function called.
    expectSites(project,
                {
                    // module names, through aliases, multi-alias braces and definition names
                    {accounts, "alias App.Accounts.|User", Rows{{user, 1, "App.Accounts.User"}}},
                    {accounts, "alias App.|Accounts.User", Rows{{accounts, 1, "App.Accounts"}}},
                    {accounts, "alias App.{Repo, |Helpers}", Rows{{"lib/app/helpers.ex", 1, "App.Helpers"}}},
                    {accounts, "Repo.get!(|User, id)", Rows{{user, 1, "App.Accounts.User"}}},
                    {accounts, "_mod = |__MODULE__", Rows{{accounts, 1, "App.Accounts"}}},
                    {user, "belongs_to :org, App.|Org", Rows{{"lib/app/org.ex", 1, "App.Org"}}},
                    {accounts, "defmodule |App.Accounts do", Rows{}},  // App itself is defined nowhere
                    {accounts, "defmodule App.|Accounts do", std::nullopt},
                    // local calls with their arity: multi-clause heads, pipes, captures, imports
                    {accounts, "user = |get_user!(id)", Rows{{accounts, 7, "get_user!"}}},
                    {accounts, "> |get_user!()", Rows{{accounts, 7, "get_user!"}}},
                    {accounts, "&|get_user!/1", Rows{{accounts, 7, "get_user!"}}},
                    {accounts, "    |fetch(id)\n", Rows{{accounts, 9, "fetch"}}},
                    {accounts, "    |fetch(id, [])", Rows{{accounts, 10, "fetch"}}},
                    {accounts, "    |normalize(id)", Rows{{"lib/app/helpers.ex", 2, "normalize"}}},
                    // fields through typed variables: a @spec result, a struct pattern, a
                    // parameter's @spec, an association's module and a struct literal
                    {accounts, "    user.|email\n", Rows{{user, 5, "email"}}},
                    {accounts, "do: user.|email", Rows{{user, 5, "email"}}},
                    {accounts, "    user.|org\n", Rows{{user, 6, "org"}}},
                    {accounts, "user.org.|name", Rows{{"lib/app/org.ex", 2, "name"}}},
                    {accounts, "%User{|email: \"x\"}", Rows{{user, 5, "email"}}},
                    // types named in typespecs
                    {accounts, "@spec owner(User.|t())", Rows{{user, 3, "t"}}},
                    // defdelegate targets, followed from a remote call too
                    {accounts, "as: |:lookup", Rows{{"lib/app/accounts/store.ex", 2, "lookup"}}},
                    {controller, "App.Accounts.|find(1)", Rows{{"lib/app/accounts/store.ex", 2, "lookup"}}},
                    // use with a quote block: the quoted function and the unquoted one's definitions
                    {controller, "use AppWeb, |:controller", Rows{{web, 2, "controller"}}},
                    {controller, "|url_for(\"/\")", Rows{{web, 18, "url_for"}}},
                    {controller, "plug |:authenticate", Rows{{controller, 11, "authenticate"}}},
                    // router arguments inside a scope
                    {router, "get \"/\", |PageController", Rows{{controller, 1, "AppWeb.PageController"}}},
                    {router, "PageController, |:index", Rows{{controller, 5, "index"}}},
                    {router, "scope \"/\", |AppWeb do", Rows{{web, 1, "AppWeb"}}},
                    // function components named in ~H sigils
                    {components, "<.|button>Go", Rows{{components, 4, "button"}}},
                    {html, "<.|card title", Rows{{components, 10, "card"}}},
                    {html, "<AppWeb.CoreComponents.|button>Hi", Rows{{components, 4, "button"}}},
                    {html, "<AppWeb.|CoreComponents.button>Hi", Rows{{components, 1, "AppWeb.CoreComponents"}}},
                    // definition heads, attributes, variables and values answer nothing
                    {accounts, "def |get_user!(id)", std::nullopt},
                    {accounts, "@|spec get_user!", std::nullopt},
                    {accounts, "    |user.email\n", std::nullopt},
                    {controller, "render(|conn, :index)", std::nullopt},
                    {controller, "render(conn, |:index)", std::nullopt},
                    {html, "embed_templates \"|page_html/*\"", std::nullopt},
                });
}

TEST_F(ElixirReferencesTest, TemplatesResolveInTheScopeOfTheirViewModule) {
    const testing::SourceProject project(kElixirProject);
    const ElixirReferences resolver;
    const Registration embedded{.kind = RegistrationKind::Views,
                                .name = "lib/app_web/controllers/page_html",
                                .target = TypeRef{.name = "AppWeb.PageHTML", .exact = true, .caseSensitive = true}};
    const char* components = "lib/app_web/components/core_components.ex";
    const struct {
        const char* name;
        std::optional<Rows> rows;
    } cases[] = {
        {".card", Rows{{components, 10, "card"}}},  // imported by the quote of use AppWeb, :html
        {"AppWeb.CoreComponents.button", Rows{{components, 4, "button"}}},
        {"button", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resolution =
            resolver.resolveFile(embedded, "lib/app_web/controllers/page_html/home.html.heex", c.name, project.table);
        // A mismatch ends the test here, because the comparison below dereferences both optionals;
        // past this check they are both set or both empty.
        ASSERT_EQ(resolution.has_value(), c.rows.has_value());
        if (resolution) {
            EXPECT_EQ(DefinitionEngine::definitions(*resolution, project.table, false), *c.rows);
        }
    }

    // With a folder, the target is a namespace, and the directories between the folder and the
    // file name the view: admin/user_settings becomes Admin.UserSettings, with AppWeb in front and
    // View at the end. Dashes split words as underscores do, and capitals already there are kept,
    // so HTML_page becomes HTMLPage. A file straight in the folder or outside it has no view.
    // Without a folder the target name itself is returned.
    const struct {
        const char* path;
        std::optional<std::string> folder;
        std::optional<std::string> module;
    } modules[] = {
        {"lib/app_web/templates/admin/user_settings/edit.html.heex", "lib/app_web/templates",
         "AppWeb.Admin.UserSettingsView"},
        {"lib/app_web/templates/user-settings/HTML_page/x.heex", "lib/app_web/templates",
         "AppWeb.UserSettings.HTMLPageView"},
        {"lib/app_web/templates/edit.html.heex", "lib/app_web/templates", std::nullopt},  // no sub-folder
        {"elsewhere/edit.html.heex", "lib/app_web/templates", std::nullopt},
        {"anywhere/x.heex", std::nullopt, "AppWeb"},
    };
    for (const auto& m : modules) {
        SCOPED_TRACE(m.path);
        const Registration r{.kind = RegistrationKind::Views,
                             .name = "x",
                             .target = TypeRef{.name = "AppWeb", .exact = true, .caseSensitive = true},
                             .folder = m.folder};
        EXPECT_EQ(ElixirReferences::templateModule(r, m.path), m.module);
    }
}

// "name kind line < supers | interfaces" per type, "  name kind line :types"
// per member, then "views name -> target [in folder] line" per registration.
std::string elixirSummary(const FileFacts& facts) {
    std::string out;
    for (const TypeFacts& t : facts.types) {
        out += t.name + " " + std::string(symbolKindName(t.kind)) + " " + std::to_string(t.line) + " <";
        // A module that is set but empty still prints its @, so Phoenix.Controller@ differs from a
        // type with no module. For a super the name is the used module and the part after the @ is
        // the quoted function, as in AppWeb@verified_routes.
        for (const TypeRef& s : t.supers) out += " " + s.name + (s.module ? "@" + *s.module : "");
        out += " |";
        for (const TypeRef& i : t.interfaces) out += " " + i.name;
        out += "\n";
        for (const MemberFacts& m : t.members) {
            out += "  " + m.name + " " + std::string(symbolKindName(m.kind)) + " " + std::to_string(m.line);
            for (const TypeRef& r : m.type) out += " :" + r.name + (r.module ? "@" + *r.module : "");
            out += "\n";
        }
    }
    for (const Registration& r : facts.registrations)
        out += "views " + r.name + " -> " + (r.target ? r.target->name : "") + (r.folder ? " in " + *r.folder : "") +
               " " + std::to_string(r.line) + "\n";
    return out;
}

TEST_F(ElixirReferencesTest, StatesModulesArityTypesQuotesScopesAndViews) {
    const struct {
        const char* path;
        const char* source;
        const char* facts;
    } cases[] = {
        {"lib/app/accounts.ex",
         "defmodule App.Accounts do\n  alias App.Repo\n  def get(id), do: Repo.get(id)\n  defp check(x), do: x\n"
         "  def f(a, b \\\\ 1), do: a\n  def f(0), do: 1\nend\n",
         "App.Accounts class 1 < |\n  get function 3\n  check method 4\n  f function 5\n  f function 6\n"
         "App.Accounts/1 type 0 < |\n  get function 3\n  check method 4\n  f function 5\n"
         "App.Accounts/2 type 0 < |\n  f function 5\n"
         "App.Accounts#scope type 0 < |\n  Repo type 0 :App.Repo\n"
         "views lib/app/accounts -> App.Accounts 1\n"},
        {"s.exs",
         "defmodule S do\n  alias App.Accounts.User\n  @spec get(term) :: User.t() | nil\n  def get(id), do: id\n"
         "  @type t :: %__MODULE__{}\n  @callback handle(term) :: :ok\n  defstruct [:name, age: 0]\n"
         "  defdelegate fetch(id), to: App.Repo, as: :get\n"
         "  schema \"users\" do\n    field :email, :string\n    belongs_to :org, Org, foreign_key: :org_uid\n"
         "    has_many :posts, Post\n    timestamps()\n  end\n"
         "  if Mix.env() == :dev do\n    def dev, do: 1\n  end\n  quote do\n    def hidden, do: 1\n  end\nend\n",
         "S class 1 < |\n  get function 4 :App.Accounts.User\n  t type 5\n  handle interface 6\n"
         "  name property 7\n  age property 7\n  fetch constant 8 :get@App.Repo\n  email property 10\n"
         "  org property 11 :Org\n  org_uid property 11\n  posts property 12\n  dev function 16\n"
         "S/0 type 0 < |\n  dev function 16\n"
         "S/1 type 0 < |\n  get function 4 :App.Accounts.User\n  fetch constant 8 :get@App.Repo\n"
         "S#scope type 0 < |\n  User type 0 :App.Accounts.User\n"},
        {"lib/app_web.ex",
         "defmodule AppWeb do\n  def controller do\n    quote do\n      use Phoenix.Controller, formats: [:html]\n"
         "      import App.Helpers\n      alias App.Repo\n      def ping, do: :pong\n"
         "      unquote(verified_routes())\n    end\n  end\n"
         "  defmodule Inner do\n    import Y\n  end\nend\n",
         "AppWeb class 1 < |\n  controller function 2\n"
         "AppWeb/0 type 0 < |\n  controller function 2\n"
         "AppWeb#controller type 0 < Phoenix.Controller@ AppWeb@verified_routes | App.Helpers\n"
         "  Repo type 0 :App.Repo\n  ping function 7\n"
         "AppWeb#scope type 0 < |\n  Inner type 0 :AppWeb.Inner\n"
         "AppWeb.Inner class 11 < |\n"
         "AppWeb.Inner#scope type 0 < | Y\n  Inner type 0 :AppWeb.Inner\n"
         "views lib/app_web -> AppWeb 1\n"},
        {"lib/app_web/controllers/page_html.ex",
         "defmodule AppWeb.PageHTML do\n  embed_templates \"page_html/*\"\n  embed_templates \"../templates/*\"\n"
         "  use Phoenix.View, root: \"./lib//app_web/templates/\", namespace: AppWeb\nend\n",
         "AppWeb.PageHTML class 1 < |\n"
         "AppWeb.PageHTML#scope type 0 < Phoenix.View@ |\n"
         "views lib/app_web/controllers/page_html -> AppWeb.PageHTML 1\n"
         "views lib/app_web/controllers/page_html -> AppWeb.PageHTML 2\n"
         "views lib/app_web/templates -> AppWeb.PageHTML 3\n"
         "views lib/app_web/templates -> AppWeb in lib/app_web/templates 4\n"},
        {"empty.ex", "x = 1\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const testing::SourceProject project(testing::SourceProject::Files{{c.path, c.source}});
        EXPECT_EQ(elixirSummary(project.facts(c.path)), c.facts);
    }
}

// A node type or field missing from the grammar would not stop the build: comparisons with it
// would just fail to match, and lookups would quietly find less. A name that the resolver starts
// to read has to be added here too, or this test can't notice when a grammar drops it.
TEST_F(ElixirReferencesTest, TheGrammarHasEveryNodeTypeAndFieldTheResolverReads) {
    testing::expectGrammarNames("elixir",
                                {"source",
                                 "call",
                                 "identifier",
                                 "alias",
                                 "dot",
                                 "tuple",
                                 "arguments",
                                 "keywords",
                                 "pair",
                                 "keyword",
                                 "do_block",
                                 "block",
                                 "body",
                                 "atom",
                                 "list",
                                 "map",
                                 "struct",
                                 "map_content",
                                 "string",
                                 "quoted_content",
                                 "sigil",
                                 "sigil_name",
                                 "binary_operator",
                                 "unary_operator",
                                 "stab_clause",
                                 "integer"},
                                {"target", "left", "right", "operator", "operand", "key", "value"});
}

// A walk that calls itself once per level can use up the call stack at this depth, and one that
// rescans the enclosing levels at each step takes time that grows with the square of the depth.
TEST_F(ElixirReferencesTest, DeeplyNestedFilesNeitherOverflowNorStall) {
    // One level a line: the parser refuses texts made mostly of long lines.
    const int depth = 100'000;
    const auto nested = [depth](const char* open, const char* inner, const char* close) {
        std::string text = "defmodule Deep do\n  def helper, do: 1\n  def run(x) do\n    y = ";
        for (int i = 0; i < depth; ++i) text += open;
        text += inner;
        for (int i = 0; i < depth; ++i) text += close;
        return text + "\n  end\nend\n";
    };
    const struct {
        const char* name;
        std::string source;
        const char* site;
    } cases[] = {
        {"nested parentheses", nested("(\n", "helper()", ")\n"), "|helper()"},
        {"nested lists", nested("[\n", "helper()", "]\n"), "|helper()"},
        {"nested blocks that each bind a variable",
         [&] {
             // Each block binds a and none binds free, so a lookup of free can't end early at a
             // binding on its way out.
             std::string text = "defmodule Deep do\n  def run(x) do\n";
             for (int i = 0; i < depth; ++i) text += "(\na = 1\n";
             text += "free";
             for (int i = 0; i < depth; ++i) text += ")\n";
             return text + "  end\nend\n";
         }(),
         "|free"},
        {"nested unions",
         "defmodule Deep do\n  @spec run() :: " +
             [&] {
                 // The | operator groups to the right, so the return type is a tree of 100,000
                 // nested operators and not a flat list.
                 std::string u;
                 for (int i = 0; i < depth; ++i) u += "A.t() |\n";
                 return u;
             }() +
             "nil\n  def run, do: 1\nend\n",
         "def |run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::SourceProject project(testing::SourceProject::Files{{"deep.ex", c.source}});
        // A file without types would mean that the text was not parsed as intended, and the lookup
        // after it would prove nothing. The result of that lookup is dropped, since here it is
        // enough that it returns.
        ASSERT_FALSE(project.facts("deep.ex").types.empty());
        (void)project.definitionsAt("deep.ex", c.site);
    }
    const testing::SourceProject project(testing::SourceProject::Files{{"deep.ex", cases[0].source}});
    EXPECT_EQ(project.definitionsAt("deep.ex", "|helper()"), (Rows{{"deep.ex", 2, "helper"}}));
}

}  // namespace
}  // namespace tolvan
