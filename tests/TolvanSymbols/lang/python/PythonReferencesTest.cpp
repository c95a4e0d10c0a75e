#include "TolvanSymbols/lang/python/PythonReferences.h"

#include <map>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tree_sitter/api.h>

#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/LangTestSupport.h"
#include "tests/TolvanSymbols/lang/ScriptProject.h"

namespace tolvan {
namespace {

using testing::repeated;

const char* const kModels =
    "from typing import Optional\n"       // 1
    "\n"                                  // 2
    "class Base:\n"                       // 3
    "    def save(self):\n"               // 4
    "        pass\n"                      // 5
    "\n"                                  // 6
    "    def load(self) -> 'Base':\n"     // 7
    "        return self\n"               // 8
    "\n"                                  // 9
    "class User(Base):\n"                 // 10
    "    kind: str = 'user'\n"            // 11
    "\n"                                  // 12
    "    def __init__(self, name):\n"     // 13
    "        self.name = name\n"          // 14
    "        self.profile = Profile()\n"  // 15
    "\n"                                  // 16
    "    def save(self):\n"               // 17
    "        super().save()\n"            // 18
    "\n"                                  // 19
    "    @classmethod\n"                  // 20
    "    def create(cls) -> 'User':\n"    // 21
    "        return cls()\n"              // 22
    "\n"                                  // 23
    "class Profile:\n"                    // 24
    "    def show(self):\n"               // 25
    "        pass\n";                     // 26

const char* const kServices =
    "from app.models import User as Account\n"           // 1
    "from .models import Profile\n"                      // 2
    "import app.models as m\n"                           // 3
    "from app import User as Exported\n"                 // 4
    "\n"                                                 // 5
    "def make(u: Account, p: Optional[Profile]):\n"      // 6
    "    u.save()\n"                                     // 7
    "    p.show()\n"                                     // 8
    "    acc = Account.create()\n"                       // 9
    "    acc.profile.show()\n"                           // 10
    "    x = m.Profile()\n"                              // 11
    "    x.show()\n"                                     // 12
    "    Account.kind\n"                                 // 13
    "    for item in items:\n"                           // 14
    "        item.show()\n"                              // 15
    "\n"                                                 // 16
    "class Admin(Account):\n"                            // 17
    "    def save(self):\n"                              // 18
    "        super().save()\n"                           // 19
    "        self.audit()\n"                             // 20
    "\n"                                                 // 21
    "    def audit(self):\n"                             // 22
    "        pass\n"                                     // 23
    "\n"                                                 // 24
    "def other(v: 'Optional[Profile]', w: Exported):\n"  // 25
    "    w.save()\n"                                     // 26
    "\n"                                                 // 27
    "a = Account()\n"                                    // 28
    "a = Profile()\n"                                    // 29
    "a.show()\n"                                         // 30
    "b = Admin()\n"                                      // 31
    "b.save()\n";                                        // 32

// A project's world that also serves its files' module functions and
// variables, as the root's symbol table does, so that calls of imported
// functions can be typed.
class WithFunctions final : public SymbolWorld {
public:
    WithFunctions(const testing::ScriptProject& project, std::vector<std::string> paths)
        : project_(project), paths_(std::move(paths)) {}

    std::vector<DeclaredType> types(std::string_view name) const override { return project_.types(name); }
    std::vector<std::string> pathsMatching(const TypeRef& ref) const override { return project_.pathsMatching(ref); }
    std::vector<std::string> pathsNamed(std::string_view fileName) const override {
        return project_.pathsNamed(fileName);
    }
    std::vector<std::pair<std::string, Registration>> registrations(RegistrationKind kind,
                                                                    std::string_view name) const override {
        return project_.registrations(kind, name);
    }
    std::vector<std::pair<std::string, MemberFacts>> functions(std::string_view name) const override {
        std::vector<std::pair<std::string, MemberFacts>> out;
        for (const std::string& path : paths_)
            for (const MemberFacts& f : project_.facts(path).functions)
                if (f.name == name) out.emplace_back(path, f);
        return out;
    }

    std::string definitions(const std::string& path, const std::string& snippet) const {
        const std::optional<Resolution> r =
            project_.pack().references->resolve(project_.tree(path), project_.offsetOf(path, snippet), path, *this);
        if (!r) return "";
        std::string out;
        for (const Definition& d : DefinitionEngine::definitions(*r, *this, false))
            out += (out.empty() ? "" : " ") + d.path + ":" + std::to_string(d.line);
        return out;
    }

private:
    const testing::ScriptProject& project_;
    std::vector<std::string> paths_;
};

class PythonReferencesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"python"};
};

TEST_F(PythonReferencesTest, GoesToTheDefinitionOfEachKindOfReference) {
    const testing::ScriptProject project("python", {{"app/models.py", kModels},
                                                    {"app/services.py", kServices},
                                                    {"app/__init__.py", "from .models import User\n"}});
    const struct {
        const char* path;
        const char* site;
        const char* definitions;
    } cases[] = {
        // parameters typed by an imported alias and by a wrapped annotation
        {"app/services.py", "u.|save()", "app/models.py:17"},
        {"app/services.py", "p.|show()", "app/models.py:25"},
        // a class method called on the class, and an attribute set in __init__
        {"app/services.py", "Account.|create()", "app/models.py:21"},
        {"app/services.py", "acc.profile.|show()", "app/models.py:25"},
        {"app/services.py", "acc.|profile.show()", "app/models.py:15"},
        // a class read from a module alias, and what its instance holds
        {"app/services.py", "m.|Profile()", "app/models.py:24"},
        {"app/services.py", "x.|show()", "app/models.py:25"},
        {"app/services.py", "Account.|kind", "app/models.py:11"},
        // super() starts after the class's own entry in its resolution order
        {"app/services.py", "super().|save()", "app/models.py:17"},
        {"app/models.py", "super().|save()", "app/models.py:4"},
        {"app/services.py", "self.|audit()", "app/services.py:22"},
        // import statements
        {"app/services.py", "from app.models import |User as Account", "app/models.py:10"},
        {"app/services.py", "import User as |Account", "app/models.py:10"},
        {"app/services.py", "from .models import |Profile", "app/models.py:24"},
        // the modules an import names lead to their files
        {"app/services.py", "from |app.models import User", "app/__init__.py:1"},
        {"app/services.py", "from app.|models import User", "app/models.py:1"},
        {"app/services.py", "from .|models import Profile", "app/models.py:1"},
        {"app/services.py", "import app.|models as m", "app/models.py:1"},
        {"app/services.py", "import app.models as |m", "app/models.py:1"},
        {"app/services.py", "x = |m.Profile()", "app/models.py:1"},
        // a name re-exported by a package is followed to its class
        {"app/services.py", "w: |Exported", "app/models.py:10"},
        {"app/services.py", "w.|save()", "app/models.py:17"},
        // words in a string annotation
        {"app/services.py", "'Optional[|Profile]'", "app/models.py:24"},
        {"app/services.py", "'|Optional[Profile]'", ""},
        // the nearest assignment before the use decides
        {"app/services.py", "a.|show()", "app/models.py:25"},
        // an instance of a subclass finds the override, not the base's method
        {"app/services.py", "b.|save()", "app/services.py:18"},
        // locals and parameters lead to where their scope first binds them
        {"app/services.py", "    |u.save()", "app/services.py:6"},
        {"app/services.py", "    |acc.profile", "app/services.py:9"},
        {"app/services.py", "        |item.show()", "app/services.py:14"},
        {"app/services.py", "|a.show()", "app/services.py:28"},
        {"app/models.py", "self.name = |name", "app/models.py:13"},
        // declarations, and a loop's elements of unknown type, name nothing
        {"app/services.py", "def |make(", ""},
        {"app/services.py", "def make(|u:", ""},
        {"app/services.py", "item.|show()", ""},
        {"app/models.py", "class |User(Base)", ""},
        {"app/models.py", "class User(|Base)", "app/models.py:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(project.definitions(c.path, c.site), c.definitions);
    }
}

// An attribute an instance is given from a call holds what was called: an
// imported class's instance, or what a module's function returns, reached
// through the module's dotted path or the function's imported name alike.
TEST_F(PythonReferencesTest, AnAttributeSetFromAFunctionsCallHoldsWhatItReturns) {
    const testing::ScriptProject project(
        "python",
        {{"pkg/__init__.py", ""},
         {"pkg/_version.py", "version = '1'\n"},
         {"pkg/writer.py", "class Writer:\n    def line(self) -> None:\n        pass\n"},
         {"pkg/config.py", "from pkg.writer import Writer\n\n\ndef create_writer() -> Writer:\n    return Writer()\n"},
         {"pkg/report.py", R"(import pkg._version
from pkg.config import create_writer
from pkg.writer import Writer


class Report:
    def __init__(self) -> None:
        self.dotted = pkg.config.create_writer()
        self.named = create_writer()
        self.made = Writer()

    def line(self) -> None:
        self.dotted.line()
        self.named.line()
        self.made.line()
)"}});
    const WithFunctions world(project, {"pkg/config.py", "pkg/report.py"});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"self.dotted.|line()", "pkg/writer.py:2"},
        {"self.named.|line()", "pkg/writer.py:2"},
        {"self.made.|line()", "pkg/writer.py:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(world.definitions("pkg/report.py", c.site), c.definitions);
    }
}

// A function without a return annotation returns the classes its own
// return statements call, as the checker infers: a local made by such a
// factory has the override of the class it makes, not the abstract
// method of the base; an annotation still wins, and what a nested function
// returns or a call of a function is not the factory's.
TEST_F(PythonReferencesTest, AFactoryWithoutAnnotationReturnsTheClassItCalls) {
    const testing::ScriptProject project("python", {{"pkg/__init__.py", ""},
                                                    {"pkg/base.py", R"(import abc


class Base(abc.ABC):
    @abc.abstractmethod
    def run(self):
        pass


class Impl(Base):
    def run(self):
        return 1


def declared() -> Base:
    return Impl()


def build(flag):
    if flag:
        return Impl()
    return None


def nested():
    def inner():
        return Impl()
    return inner
)"},
                                                    {"pkg/app.py", R"(from pkg import base
from pkg.base import build, declared


def local():
    return base.Impl()


def main():
    build(1).run()
    declared().run()
    base.build(2).run()
    local().run()
    made = build(3)
    made.run()
)"}});
    const WithFunctions world(project, {"pkg/base.py", "pkg/app.py"});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"build(1).|run()", "pkg/base.py:11"},      {"declared().|run()", "pkg/base.py:6"},
        {"base.build(2).|run()", "pkg/base.py:11"}, {"local().|run()", "pkg/base.py:11"},
        {"made.|run()", "pkg/base.py:11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(world.definitions("pkg/app.py", c.site), c.definitions);
    }
    // What each module function's facts say it returns.
    std::map<std::string, std::string> returns;
    for (const MemberFacts& f : project.facts("pkg/base.py").functions)
        for (const TypeRef& t : f.type) returns[f.name] += t.name + " ";
    EXPECT_EQ(returns, (std::map<std::string, std::string>{{"build", "Impl "}, {"declared", "Base "}}));
}

// A factory that returns a local it made (`obj = Impl()` then `return obj`),
// and a method without an annotation that returns a class it calls, return
// that class: a local they make leads to the override, not to the abstract
// method of the base. A returned parameter is no class made there.
TEST_F(PythonReferencesTest, FactoriesReturningALocalOrFromAMethodReturnTheClassTheyMake) {
    const testing::ScriptProject project("python", {{"pkg/__init__.py", ""},
                                                    {"pkg/base.py", R"(import abc


class Base(abc.ABC):
    @abc.abstractmethod
    def run(self):
        pass


class Impl(Base):
    def run(self):
        return 1


def build(flag):
    obj = None
    if flag:
        obj = Impl()
    return obj


def passed(given):
    return given


class Maker:
    def make(self):
        made = Impl()
        return made

    @classmethod
    def create(cls):
        return Impl()
)"},
                                                    {"pkg/app.py", R"(from pkg.base import Maker, build, passed


def main(other):
    x = build(1)
    x.run()
    y = Maker().make()
    y.run()
    z = Maker.create()
    z.run()
    Maker().make().run()
    p = passed(other)
    p.run()
)"}});
    const WithFunctions world(project, {"pkg/base.py", "pkg/app.py"});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"x.|run()", "pkg/base.py:11"},
        {"y.|run()", "pkg/base.py:11"},
        {"z.|run()", "pkg/base.py:11"},
        {"make().|run()", "pkg/base.py:11"},
        {"p.|run()", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(world.definitions("pkg/app.py", c.site), c.definitions);
    }
}

// A variable its module assigns more than once is, where another module
// imports it (at the import and where the name is read), the last
// assignment, as the checker resolves an import; read as the module's
// attribute it is the first.
TEST_F(PythonReferencesTest, AnImportedVariableIsItsModulesLastAssignment) {
    const testing::ScriptProject project("python",
                                         {{"lock/__init__.py",
                                           "from ._unix import has_fcntl, once\nfrom . import _unix\n"
                                           "if has_fcntl:\n    pass\n_unix.has_fcntl\nonce\n"},
                                          {"lock/_unix.py",
                                           "has_fcntl = False\nonce = 1\ntry:\n    import fcntl\nexcept ImportError:\n"
                                           "    pass\nelse:\n    has_fcntl = True\n"}});
    const WithFunctions world(project, {"lock/__init__.py", "lock/_unix.py"});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"import |has_fcntl", "lock/_unix.py:8"},
        {"if |has_fcntl", "lock/_unix.py:8"},
        {"_unix.|has_fcntl", "lock/_unix.py:1"},
        {"\n|once\n", "lock/_unix.py:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(world.definitions("lock/__init__.py", c.site), c.definitions);
    }
}

// An attribute given a parameter of its method (`self._request = request`)
// holds what the parameter's annotation names, optional or not; one given an
// unannotated parameter holds nothing known. The asking class's own
// `config` is the decoy a search by name finds first.
TEST_F(PythonReferencesTest, AnAttributeGivenAnAnnotatedParameterHoldsItsClass) {
    const testing::ScriptProject project("python", {{"pkg/__init__.py", ""},
                                                    {"pkg/fixtures.py", R"(class Request:
    @property
    def config(self):
        return None
)"},
                                                    {"pkg/tester.py", R"(from typing import Optional
from pkg.fixtures import Request


class Tester:
    def __init__(self, request: Request, plain, maybe: Optional[Request] = None):
        self._request = request
        self._plain = plain
        self._maybe = maybe

    def config(self):
        pass

    def run(self):
        self._request.config
        self._plain.config
        self._maybe.config
)"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"self._request.|config", "pkg/fixtures.py:3"},
        {"self._maybe.|config", "pkg/fixtures.py:3"},
        {"self._plain.|config", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("pkg/tester.py", c.site), c.definitions);
    }
}

// An attribute that __init__ assigns with an annotation, at any depth, is
// declared there, before a name of __slots__ or an untyped class attribute;
// an annotation in the class body keeps its own line, and an attribute
// without any annotation keeps its first declaration.
TEST_F(PythonReferencesTest, AnAnnotatedAssignmentInInitIsTheAttributesDeclaration) {
    const testing::ScriptProject project("python", {{"pkg/node.py", R"(class Config:
    pass


class Node:
    __slots__ = ("name", "config", "parent")
    cache = None
    size: int

    def __init__(self, name, config=None, parent=None):
        self.name = name
        self.parent = parent
        if config:
            self.config: Config = config
        else:
            self.config = parent.config
        if name:
            self.cache: dict = {}
            self.size: int = 1
            self.extra: str = name

    def use(self):
        self.config
        self.name
        self.cache
        self.size
        self.extra
)"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"        self.|config\n", "pkg/node.py:14"}, {"        self.|name\n", "pkg/node.py:6"},
        {"        self.|cache\n", "pkg/node.py:18"},  {"        self.|size\n", "pkg/node.py:8"},
        {"        self.|extra\n", "pkg/node.py:20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("pkg/node.py", c.site), c.definitions);
    }
}

// An attribute that __init__ assigns only under an if or a try is declared
// at the first of those assignments in a class without bases; in a class
// whose base declares it with a type, the base's declaration is the answer.
TEST_F(PythonReferencesTest, AnAttributeInitSetsOnlyInBranchesIsDeclaredAtItsFirst) {
    const testing::ScriptProject project("python", {{"pkg/capture.py", R"(class Capture:
    def __init__(self, fd):
        if fd == 0:
            self.tmpfile = open("x")
        else:
            self.tmpfile = None

    def snap(self):
        self.tmpfile


class Param:
    name: str


class Path(Param):
    def __init__(self, file_okay):
        if file_okay:
            self.name = "file"
        else:
            self.name = "path"

    def fail(self):
        self.name
)"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"        self.|tmpfile\n", "pkg/capture.py:4"},
        {"        self.|name\n", "pkg/capture.py:13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("pkg/capture.py", c.site), c.definitions);
    }
}

// A name a function declares nonlocal or global is bound where the
// enclosing function or the module binds it: its assignments in the
// function bind that name, not one of their own.
TEST_F(PythonReferencesTest, NonlocalAndGlobalNamesAreBoundOutside) {
    const testing::ScriptProject project("python", {{"pkg/hook.py", R"(count = 0


def closure(ip):
    data = {}

    def show(**kwargs):
        nonlocal data
        data = kwargs
        data.get("a")

    def bump():
        global count
        count = count + 1
        return count

    def own():
        data = []
        return data

    def reads():
        def deeper():
            nonlocal data
            data = 1
        return data
)"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"        |data.get(", "pkg/hook.py:5"},
        {"        return |count", "pkg/hook.py:1"},
        {"count = |count + 1", "pkg/hook.py:1"},
        {"        data = []\n        return |data", "pkg/hook.py:18"},
        {"            data = 1\n        return |data", "pkg/hook.py:5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("pkg/hook.py", c.site), c.definitions);
    }
}

// An attribute given what one of the class's own methods returns
// (`self._transport = self._init_transport()`) holds that method's class,
// annotated or made by a call it returns; the class's own `close` is the
// decoy a search by name finds first.
TEST_F(PythonReferencesTest, AnAttributeGivenItsOwnMethodsResultHoldsWhatItReturns) {
    const testing::ScriptProject project("python", {{"pkg/client.py", R"(class Transport:
    def close(self):
        pass


class Client:
    def __init__(self):
        self._transport = self._init_transport()
        self._made = self._make()
        self._other = other._init_transport()

    def _init_transport(self) -> Transport:
        return Transport()

    def _make(self):
        return Transport()

    def close(self):
        self._transport.close()
        self._made.close()
        self._other.close()
)"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"self._transport.|close()", "pkg/client.py:2"},
        {"self._made.|close()", "pkg/client.py:2"},
        {"self._other.|close()", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("pkg/client.py", c.site), c.definitions);
    }
}

// In a package's initialiser, a name imported from the submodule of the
// same name (`from .version import version`) is that submodule, where the
// name is imported and where it is read; elsewhere it is the submodule's
// variable.
TEST_F(PythonReferencesTest, AnInitialisersNameFromItsSameNamedSubmoduleIsTheSubmodule) {
    const testing::ScriptProject project(
        "python", {{"lock/__init__.py", "from .version import version\nfrom .api import Lock\n__version__ = version\n"},
                   {"lock/version.py", "# generated\n__version__ = '1'\nversion = '1'\n"},
                   {"lock/api.py", "class Lock:\n    pass\n"},
                   {"lock/use.py", "from .version import version\nprint(version)\n"}});
    const WithFunctions world(project, {"lock/__init__.py", "lock/version.py", "lock/api.py", "lock/use.py"});
    const struct {
        const char* path;
        const char* site;
        const char* definitions;
    } cases[] = {
        {"lock/__init__.py", "import |version", "lock/version.py:1"},
        {"lock/__init__.py", "= |version", "lock/version.py:1"},
        {"lock/__init__.py", "import |Lock", "lock/api.py:1"},
        {"lock/use.py", "import |version", "lock/version.py:3"},
        {"lock/use.py", "print(|version)", "lock/version.py:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(world.definitions(c.path, c.site), c.definitions);
    }
}

// Only the head of an except clause binds its `as` name: a `with ... as f`
// or a nested handler's `as exc` in a handler's body is bound by that
// statement, not by the enclosing clause; two handlers binding one name lead
// to the first, as the language's server shows a local.
TEST_F(PythonReferencesTest, AHandlersAsNameIsBoundByItsHeadAlone) {
    const testing::ScriptProject project("python", {{"app/load.py", R"(import sys


def load(self, modname):
    try:
        return sys.modules[modname]
    except KeyError:
        import types

        mod = types.ModuleType(modname)
        try:
            with open(str(self), "rb") as f:
                exec(f.read(), mod.__dict__)
        except BaseException:
            raise
        return mod


def main(config):
    try:
        config.run()
    except BaseException:
        try:
            config.notify()
        except SystemExit as exc:
            if exc.code is not None:
                pass
            sys.stderr.write(f"{type(exc).__name__}: {exc}")
    finally:
        try:
            config.finish()
        except SystemExit as exc:
            sys.stderr.write(str(exc))
)"}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"exec(|f.read()", "app/load.py:12"},
        {"if |exc.code", "app/load.py:25"},
        {"type(|exc)", "app/load.py:25"},
        {"str(|exc)", "app/load.py:25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("app/load.py", c.site), c.definitions);
    }
}

// `with m as x` binds x to what m's enter method returns (its class for
// `return self`), `async with` through `__aenter__`; a manager whose enter
// method says nothing types x as nothing, so no other class's member of the
// same name is answered.
TEST_F(PythonReferencesTest, AWithTargetIsWhatTheManagersEnterMethodReturns) {
    const char* const kManagers =
        "class Session:\n"                                // 1
        "    def __enter__(self):\n"                      // 2
        "        return self\n"                           // 3
        "    def close(self):\n"                          // 4
        "        pass\n"                                  // 5
        "class Lock:\n"                                   // 6
        "    def __enter__(self) -> 'Guard':\n"           // 7
        "        return Guard()\n"                        // 8
        "    async def __aenter__(self) -> 'Session':\n"  // 9
        "        return Session()\n"                      // 10
        "    def close(self):\n"                          // 11
        "        pass\n"                                  // 12
        "class Guard:\n"                                  // 13
        "    def close(self):\n"                          // 14
        "        pass\n"                                  // 15
        "class Builder:\n"                                // 16
        "    def add(self):\n"                            // 17
        "        def inner(other):\n"                     // 18
        "            return other\n"                      // 19
        "        return self\n"                           // 20
        "    def build(self):\n"                          // 21
        "        return Lock()\n"                         // 22
        "class Plain:\n"                                  // 23
        "    def __enter__(self):\n"                      // 24
        "        return open('x')\n"                      // 25
        "    def close(self):\n"                          // 26
        "        pass\n"                                  // 27
        "def run():\n"                                    // 28
        "    with Session() as s:\n"                      // 29
        "        s.close()\n"                             // 30
        "    with Lock() as g:\n"                         // 31
        "        g.close()\n"                             // 32
        "    with Lock() as g2, Session() as t:\n"        // 33
        "        t.close()\n"                             // 34
        "    Builder().add().build()\n"                   // 35
        "    with Plain() as p:\n"                        // 36
        "        p.close()\n"                             // 37
        "async def arun():\n"                             // 38
        "    async with Lock() as a:\n"                   // 39
        "        a.close()\n";                            // 40
    const testing::ScriptProject project("python", {{"app/managers.py", kManagers}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"s.|close()", "app/managers.py:4"},       // return self
        {"g.|close()", "app/managers.py:14"},      // an annotated enter method, not the manager's own close
        {"t.|close()", "app/managers.py:4"},       // the second item of one with
        {"a.|close()", "app/managers.py:4"},       // async with: __aenter__
        {"add().|build()", "app/managers.py:21"},  // a builder method that returns self
        {"p.|close()", ""},                        // the enter method returns something else
        {"        |s.close()", "app/managers.py:29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("app/managers.py", c.site), c.definitions);
    }
}

// An enter method annotated `Self`, however the annotation spells it, or
// with its own class's name in a string, returns the manager's class.
TEST_F(PythonReferencesTest, AnEnterMethodReturningSelfEntersTheManagersClass) {
    const char* const kManagers =
        "import typing\n"                                                                        // 1
        "import typing as t\n"                                                                   // 2
        "import typing_extensions\n"                                                             // 3
        "from typing_extensions import Self\n"                                                   // 4
        "class Bare:\n"                                                                          // 5
        "    def __enter__(self) -> Self: ...\n"                                                 // 6
        "    def bare(self): ...\n"                                                              // 7
        "class Dotted:\n"                                                                        // 8
        "    def __enter__(self) -> typing.Self: ...\n"                                          // 9
        "    def dotted(self): ...\n"                                                            // 10
        "class Aliased:\n"                                                                       // 11
        "    async def __aenter__(self) -> t.Self: ...\n"                                        // 12
        "    def aliased(self): ...\n"                                                           // 13
        "class Extension:\n"                                                                     // 14
        "    def __enter__(self) -> typing_extensions.Self: ...\n"                               // 15
        "    def extension(self): ...\n"                                                         // 16
        "class Quoted:\n"                                                                        // 17
        "    def __enter__(self) -> 'typing.Self': ...\n"                                        // 18
        "    def quoted(self): ...\n"                                                            // 19
        "class Named:\n"                                                                         // 20
        "    def __enter__(self) -> \"Named\": ...\n"                                            // 21
        "    def named(self): ...\n"                                                             // 22
        "async def run():\n"                                                                     // 23
        "    with Bare() as b, Dotted() as d, Extension() as e, Quoted() as q, Named() as n:\n"  // 24
        "        b.bare(); d.dotted(); e.extension(); q.quoted(); n.named()\n"                   // 25
        "    async with Aliased() as a:\n"                                                       // 26
        "        a.aliased()\n";                                                                 // 27
    const testing::ScriptProject project("python", {{"app/managers.py", kManagers}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"b.|bare()", "app/managers.py:7"},        // Self imported from typing_extensions
        {"d.|dotted()", "app/managers.py:10"},     // typing.Self
        {"a.|aliased()", "app/managers.py:13"},    // t.Self, through __aenter__
        {"e.|extension()", "app/managers.py:16"},  // typing_extensions.Self
        {"q.|quoted()", "app/managers.py:19"},     // 'typing.Self'
        {"n.|named()", "app/managers.py:22"},      // the class's own name in a string
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("app/managers.py", c.site), c.definitions);
    }
}

// A loop target (a comprehension's too) holds an element of what it walks:
// a written list, set, sequence, iterator or generator type, the keys and
// values of a typed dictionary, what a class's `__iter__` gives, and the
// element's parts where the target unpacks it. A loop over something whose
// elements are unknown types its target as nothing, never as what an
// earlier binding of the name held.
TEST_F(PythonReferencesTest, ALoopTargetIsAnElementOfWhatTheLoopWalks) {
    const char* const kModels =
        "from typing import Dict, Generator, Iterable, Iterator, List\n"  // 1
        "class Item:\n"                                                   // 2
        "    def run(self): pass\n"                                       // 3
        "class Key:\n"                                                    // 4
        "    def k(self): pass\n"                                         // 5
        "class Other:\n"                                                  // 6
        "    def run(self): pass\n"                                       // 7
        "class Bag:\n"                                                    // 8
        "    items: list[Item]\n"                                         // 9
        "    table: Dict[Key, Item]\n"                                    // 10
        "    def __init__(self):\n"                                       // 11
        "        self.pairs: List[tuple[Key, Item]] = []\n"               // 12
        "    def walk(self) -> Iterator[Item]:\n"                         // 13
        "        yield Item()\n"                                          // 14
        "    def gen(self) -> 'Generator[Item, None, None]':\n"           // 15
        "        yield Item()\n"                                          // 16
        "    def __iter__(self) -> Iterator[Key]:\n"                      // 17
        "        return iter([])\n"                                       // 18
        "    async def __aiter__(self) -> 'AsyncIterator[Item]':\n"       // 19
        "        pass\n"                                                  // 20
        "def make_items() -> Iterable[Item]:\n"                           // 21
        "    return []\n";                                                // 22
    const char* const kLoops =
        "from typing import Optional\n"                                                // 1
        "from . import models\n"                                                       // 2
        "from .models import Bag, Other, make_items\n"                                 // 3
        "def make() -> 'list[Other]':\n"                                               // 4
        "    return []\n"                                                              // 5
        "def use(bag: Bag, maybe: Optional[list[Other]], grid: list[list[Other]]):\n"  // 6
        "    item = Other()\n"                                                         // 7
        "    for item in bag.items:\n"                                                 // 8
        "        item.run()\n"                                                         // 9
        "    for k, v in bag.table.items():\n"                                         // 10
        "        k.k()\n"                                                              // 11
        "        v.run()\n"                                                            // 12
        "    for w in bag.walk():\n"                                                   // 13
        "        w.run()\n"                                                            // 14
        "    for g in bag.gen():\n"                                                    // 15
        "        g.run()\n"                                                            // 16
        "    for made in make():\n"                                                    // 17
        "        made.run()\n"                                                         // 18
        "    for n in make_items():\n"                                                 // 19
        "        n.run()\n"                                                            // 20
        "    for i, entry in enumerate(bag.items):\n"                                  // 21
        "        entry.run()\n"                                                        // 22
        "    for p, (q, r) in enumerate(bag.pairs):\n"                                 // 23
        "        q.k()\n"                                                              // 24
        "        r.run()\n"                                                            // 25
        "    for z in bag:\n"                                                          // 26
        "        z.k()\n"                                                              // 27
        "    for o in maybe:\n"                                                        // 28
        "        o.run()\n"                                                            // 29
        "    for vv in bag.table.values():\n"                                          // 30
        "        vv.run()\n"                                                           // 31
        "    for kk in bag.table:\n"                                                   // 32
        "        kk.k()\n"                                                             // 33
        "    for row in grid:\n"                                                       // 34
        "        for cell in row:\n"                                                   // 35
        "            cell.run()\n"                                                     // 36
        "    found = [c.run() for c in bag.items]\n"                                   // 37
        "    pairs = {kc.k(): vc for kc, vc in bag.table.items()}\n"                   // 38
        "    after = Other()\n"                                                        // 39
        "    for after in bag.unknown:\n"                                              // 40
        "        after.run()\n"                                                        // 41
        "    for whole in bag.table.items():\n"                                        // 42
        "        whole.run()\n"                                                        // 43
        "    for each in bag.items:\n"                                                 // 44
        "        each.append()\n"                                                      // 45
        "    bag.items.run()\n"                                                        // 46
        "    for mod in models.make_items():\n"                                        // 47
        "        mod.run()\n"                                                          // 48
        "async def arun(bag: Bag):\n"                                                  // 49
        "    async for a in bag:\n"                                                    // 50
        "        a.run()\n";                                                           // 51
    const testing::ScriptProject project("python", {{"app/models.py", kModels}, {"app/loops.py", kLoops}});
    const WithFunctions world(project, {"app/models.py", "app/loops.py"});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"item.|run()", "app/models.py:3"},  // the loop's element, not the earlier Other()
        {"k.|k()", "app/models.py:5"},       // a dictionary's items unpacked into key and value
        {"v.|run()", "app/models.py:3"},
        {"w.|run()", "app/models.py:3"},      // a method's declared iterator
        {"g.|run()", "app/models.py:3"},      // a generator's declared yield type, in a string
        {"made.|run()", "app/models.py:7"},   // the file's own function returning a list
        {"n.|run()", "app/models.py:3"},      // an imported function returning an iterable
        {"mod.|run()", "app/models.py:3"},    // a function of an imported module
        {"entry.|run()", "app/models.py:3"},  // enumerate's second part
        {"q.|k()", "app/models.py:5"},        // a nested unpacking of a list of tuples
        {"r.|run()", "app/models.py:3"},
        {"z.|k()", "app/models.py:5"},    // what the class's __iter__ gives
        {"a.|run()", "app/models.py:3"},  // async for: __aiter__
        {"o.|run()", "app/models.py:7"},  // through Optional
        {"vv.|run()", "app/models.py:3"},
        {"kk.|k()", "app/models.py:5"},      // walking a dictionary walks its keys
        {"cell.|run()", "app/models.py:7"},  // a loop over a loop's element
        {"c.|run()", "app/models.py:3"},     // comprehensions
        {"kc.|k()", "app/models.py:5"},
        {"after.|run()", ""},  // elements unknown: no type, not the earlier Other()
        {"whole.|run()", ""},  // a pair has no members of its parts
        {"each.|append()", ""},
        {"bag.items.|run()", ""},  // a list is not its element
        {"        |item.run()", "app/loops.py:7"},
        {"        |k.k()", "app/loops.py:10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(world.definitions("app/loops.py", c.site), c.definitions);
    }
}

// `from . import sub` (and `from .pkg import sub`, `from .. import sub`)
// binds a submodule: the name leads to the module's file or its package's
// initialiser, and its attributes are that module's names. In a file at the
// root, `.` is the root's own folder.
TEST_F(PythonReferencesTest, ASubmoduleImportedFromAPackageIsThatModule) {
    const testing::ScriptProject project(
        "python", {{"pkg/__init__.py", ""},
                   {"pkg/bases.py", "class A:\n    def a(self): pass\nclass B: pass\n"},
                   {"pkg/inner/__init__.py", "class Value: pass\n"},
                   {"pkg/inner/deep.py", "from .. import bases\nclass Dig: pass\nbases.B\n"},
                   {"pkg/imports.py",
                    "from . import bases\nfrom . import inner\nfrom .inner import deep\n"
                    "bases.A().a()\ninner.Value\ndeep.Dig\nbases\ninner\ndeep\n"},
                   {"top.py", "class T: pass\n"},
                   {"main.py", "from . import top\nfrom .pkg import bases as bs\ntop.T\nbs.B\n"}});
    const struct {
        const char* path;
        const char* site;
        const char* definitions;
    } cases[] = {
        {"pkg/imports.py", "bases.|A()", "pkg/bases.py:1"},
        {"pkg/imports.py", "bases.A().|a()", "pkg/bases.py:2"},
        {"pkg/imports.py", "inner.|Value", "pkg/inner/__init__.py:1"},
        {"pkg/imports.py", "deep.|Dig", "pkg/inner/deep.py:2"},
        {"pkg/imports.py", "\n|bases\n", "pkg/bases.py:1"},
        {"pkg/imports.py", "\n|inner\n", "pkg/inner/__init__.py:1"},
        {"pkg/imports.py", "\n|deep\n", "pkg/inner/deep.py:1"},
        {"pkg/imports.py", "from . import |bases", "pkg/bases.py:1"},
        {"pkg/imports.py", "from .inner import |deep", "pkg/inner/deep.py:1"},
        {"pkg/inner/deep.py", "bases.|B", "pkg/bases.py:3"},
        {"pkg/inner/deep.py", "from .. import |bases", "pkg/bases.py:1"},
        {"main.py", "top.|T", "top.py:1"},
        {"main.py", "bs.|B", "pkg/bases.py:3"},
        {"main.py", "import |top", "top.py:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(project.definitions(c.path, c.site), c.definitions);
    }
}

// A submodule that its package's initialiser imports (`from . import mod`)
// is still that module where another file imports it from the package, not
// the initialiser's import line: with the world serving module functions
// and variables, as the root's table does.
TEST_F(PythonReferencesTest, ASubmoduleItsPackageImportsIsStillTheModule) {
    const testing::ScriptProject project("python",
                                         {{"lib/__init__.py", "from . import mod as mod\nfrom .mod import K\n"},
                                          {"lib/mod.py", "def f(): pass\nclass K: pass\n"},
                                          {"use.py", "from .lib import mod, K\nmod.f()\nmod.K\nmod\nK\n"}});
    const WithFunctions world(project, {"lib/__init__.py", "lib/mod.py", "use.py"});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"import |mod", "lib/mod.py:1"}, {"mod.|f()", "lib/mod.py:1"}, {"mod.|K", "lib/mod.py:2"},
        {"\n|mod\n", "lib/mod.py:1"},    {"\n|K\n", "lib/mod.py:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(world.definitions("use.py", c.site), c.definitions);
    }
}

// A class declared for the type checker (`if TYPE_CHECKING:`, also as
// `typing.TYPE_CHECKING`) is the class a checker sees: its members are found
// through all of its bases in order, and the runtime stand-in of its `else:`
// branch is no declaration of it.
TEST_F(PythonReferencesTest, AClassDeclaredForTheTypeCheckerIsTheOneItsMembersComeFrom) {
    const char* const kBases =
        "from typing import TYPE_CHECKING\n"  // 1
        "import typing\n"                     // 2
        "class A:\n"                          // 3
        "    def a(self): pass\n"             // 4
        "    def both(self): pass\n"          // 5
        "class B:\n"                          // 6
        "    def b(self): pass\n"             // 7
        "    def both(self): pass\n"          // 8
        "if TYPE_CHECKING:\n"                 // 9
        "    class X(A, B):\n"                // 10
        "        def own(self): pass\n"       // 11
        "else:\n"                             // 12
        "    class X(B):\n"                   // 13
        "        def own(self): pass\n"       // 14
        "if typing.TYPE_CHECKING:\n"          // 15
        "    class Y(B, A): ...\n"            // 16
        "else:\n"                             // 17
        "    Y = object\n"                    // 18
        "if not TYPE_CHECKING:\n"             // 19
        "    class Z(B):\n"                   // 20
        "        def own(self): pass\n"       // 21
        "else:\n"                             // 22
        "    class Z(A, B):\n"                // 23
        "        def own(self): pass\n";      // 24
    const char* const kUse =
        "from .bases import X, Y, Z\n"
        "def use(x: X, y: Y, z: Z):\n"
        "    x.a()\n"
        "    x.b()\n"
        "    x.both()\n"
        "    x.own()\n"
        "    y.a()\n"
        "    y.both()\n"
        "    z.both()\n"
        "    z.own()\n";
    const testing::ScriptProject project("python", {{"app/bases.py", kBases}, {"app/use.py", kUse}});
    const struct {
        const char* site;
        const char* definitions;
    } cases[] = {
        {"x.|a()", "app/bases.py:4"},
        {"x.|b()", "app/bases.py:7"},
        {"x.|both()", "app/bases.py:5"},  // the first base in order, not the runtime class's
        {"x.|own()", "app/bases.py:11"},
        {"y.|a()", "app/bases.py:4"},
        {"y.|both()", "app/bases.py:8"},
        {"z.|both()", "app/bases.py:5"},  // `if not TYPE_CHECKING:`: the else branch is the checker's
        {"z.|own()", "app/bases.py:24"},
        {"x: |X", "app/bases.py:10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(project.definitions("app/use.py", c.site), c.definitions);
    }
}

// A function is no class, so its re-exports are followed here: the answer
// names the function in the module that defines it (the index then finds
// the function by name), never the re-exporting line.
TEST_F(PythonReferencesTest, ReexportedFunctionsAreFollowedToTheirModule) {
    const testing::ScriptProject project(
        "python", {{"app/helpers.py", "def slug(x):\n    return x\n"},
                   {"app/__init__.py", "from .helpers import slug\n"},
                   {"app/api/__init__.py", "from app import slug as make_slug\n"},
                   {"tool.py", "from app.api import make_slug\nfrom app import slug\nmake_slug('x')\nslug('y')\n"}});
    const struct {
        const char* site;
        const char* module;
    } cases[] = {
        {"from app import |slug", "app/helpers"},
        {"|slug('y')", "app/helpers"},
        // two re-exports, one of them renaming
        {"from app.api import |make_slug", "app/helpers"},
        {"|make_slug('x')", "app/helpers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const std::optional<Resolution> r = project.resolve("tool.py", c.site);
        ASSERT_TRUE(r.has_value());
        const auto* type = std::get_if<Resolution::Type>(&r->value);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->ref.name, "slug");
        EXPECT_EQ(type->ref.module, c.module);
        EXPECT_EQ(project.definitions("tool.py", c.site), "");
    }
}

// name kind line [supers] {member kind line static -> types}
std::string summary(const FileFacts& facts) {
    std::string out;
    const auto refs = [](const std::vector<TypeRef>& list) {
        std::string s;
        for (const TypeRef& r : list)
            s += " " + r.name + "@" + r.module.value_or("*") + (r.exact ? "!" : "") + (r.within ? "/" : "");
        return s;
    };
    for (const TypeFacts& t : facts.types) {
        nlohmann::json kind = t.kind;
        out += t.name + " " + kind.get<std::string>() + " " + std::to_string(t.line) + " [" + refs(t.supers) + " ]\n";
        for (const MemberFacts& m : t.members) {
            nlohmann::json mk = m.kind;
            out += "  " + m.name + " " + mk.get<std::string>() + " " + std::to_string(m.line) +
                   (m.isStatic ? " static" : "") + " ->" + refs(m.type) + "\n";
        }
    }
    for (const MemberFacts& f : facts.functions)
        out += "def " + f.name + " " + std::to_string(f.line) + " ->" + refs(f.type) + "\n";
    return out;
}

TEST_F(PythonReferencesTest, StatesClassesMembersFunctionsAndReexports) {
    const struct {
        const char* path;
        const char* source;
        const char* facts;
    } cases[] = {
        {"pkg/a.py",
         "from .b import Foo, Bar as Baz\n"
         "class A(object, Foo, metaclass=Meta):\n"
         "    x: Foo = load()\n"
         "    x = Bar()\n"
         "    y = None\n"
         "    y: Foo\n"
         "    def __init__(self):\n"
         "        self.d = None\n"
         "        self.d = Foo()\n"
         "        if c:\n"
         "            self.b = 1\n"
         "        def inner():\n"
         "            self.z = 1\n"
         "    @staticmethod\n"
         "    def util(x):\n"
         "        x.q = 1\n"
         "    @classmethod\n"
         "    def make(cls) -> 'Self':\n"
         "        cls.registry = Foo()\n"
         "    def x(self):\n"
         "        pass\n"
         "def f(v) -> Foo:\n"
         "    import os\n"
         "    class Inner: pass\n"
         "if TYPE_CHECKING:\n"
         "    def g(): pass\n",
         "A class 2 [ Foo@pkg/b!/ ]\n"
         "  x property 3 -> Foo@pkg/b!/\n"
         "  y property 5 -> Foo@pkg/b!/\n"
         "  __init__ method 7 ->\n"
         "  util method 15 static ->\n"
         "  make method 18 static -> A@pkg/a!\n"
         "  x method 20 ->\n"
         "  b property 0 ->\n"
         "  d property 9 -> Foo@pkg/b!/\n"
         "  registry property 0 -> Foo@pkg/b!/\n"
         "Foo type 1 [ Foo@pkg/b!/ ]\n"
         "Baz type 1 [ Bar@pkg/b!/ ]\n"
         "def g 26 ->\n"
         "def f 22 -> Foo@pkg/b!/\n"},
        // Attributes assigned by unpacking.
        {"pkg/d.py",
         "class P:\n    def __init__(self):\n        self.name, self.opts = parse()\n        (self.x, y) = 1, 2\n",
         "P class 1 [ ]\n  __init__ method 2 ->\n  x property 4 ->\n  name property 3 ->\n  opts property 3 ->\n"},
        // The names of __slots__ are the instance's attributes, where they are written.
        {"pkg/e.py", "class S:\n    __slots__ = (\"a\", 'b')\n    def __init__(self):\n        self.a = 1\n",
         "S class 1 [ ]\n  __slots__ property 2 ->\n  a property 2 ->\n  b property 2 ->\n  __init__ method 3 ->\n"},
        // Names the module assigns, at the first assignment and at the
        // last where it assigns them again; not a function's locals.
        {"pkg/c.py", "X = 1\ndef f():\n    Z = 3\nX = 4\nif a:\n    W: int = 5\n",
         "def f 2 ->\ndef W 6 ->\ndef X 1 ->\ndef X 4 ->\n"},
        {"pkg/__init__.pyi",
         "try:\n    from .fast import Parser\nexcept ImportError:\n    from .slow import Parser\n"
         "from ... import Gone\nfrom a.b import c.d\nfrom x import *\n",
         "Parser type 4 [ Parser@pkg/slow!/ ]\nParser type 2 [ Parser@pkg/fast!/ ]\n"},
    };
    PythonReferences resolver;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const testing::ScriptProject project("python", {{c.path, c.source}});
        EXPECT_EQ(summary(project.facts(c.path)), c.facts);
        EXPECT_TRUE(project.facts(c.path).registrations.empty());
    }
}

// A grammar update that renames a node type or field the resolver reads must
// fail here rather than silently resolve nothing.
TEST_F(PythonReferencesTest, TheGrammarHasEveryNodeTypeAndFieldTheResolverReads) {
    testing::expectGrammarNames(
        "python",
        {"module",
         "import_from_statement",
         "import_statement",
         "dotted_name",
         "aliased_import",
         "relative_import",
         "import_prefix",
         "class_definition",
         "function_definition",
         "decorated_definition",
         "decorator",
         "lambda",
         "block",
         "expression_statement",
         "assignment",
         "augmented_assignment",
         "for_statement",
         "named_expression",
         "as_pattern",
         "with_item",
         "except_clause",
         "identifier",
         "attribute",
         "call",
         "subscript",
         "generic_type",
         "type_parameter",
         "type",
         "union_type",
         "binary_operator",
         "parenthesized_expression",
         "await",
         "string",
         "string_content",
         "parameters",
         "typed_parameter",
         "default_parameter",
         "typed_default_parameter",
         "lambda_parameters",
         "list_splat_pattern",
         "dictionary_splat_pattern",
         "global_statement",
         "nonlocal_statement",
         "keyword_argument",
         "pattern_list",
         "tuple_pattern",
         "list_pattern",
         "tuple",
         "list",
         "list_comprehension",
         "set_comprehension",
         "dictionary_comprehension",
         "generator_expression",
         "for_in_clause",
         "list_splat",
         "dictionary_splat",
         "if_statement",
         "elif_clause",
         "else_clause",
         "not_operator"},
        {"name",       "alias",       "module_name", "body",      "superclasses", "left",    "right",
         "type",       "value",       "subscript",   "function",  "arguments",    "object",  "attribute",
         "parameters", "return_type", "definition",  "condition", "consequence",  "argument"},
        {"async"});
}

TEST_F(PythonReferencesTest, ResolvingAgainReusesTheTreesNamesAndCache) {
    const testing::ScriptProject project("python", {{"app/models.py", kModels}, {"app/services.py", kServices}});
    ASSERT_EQ(project.definitions("app/services.py", "u.|save()"), "app/models.py:17");
    auto& memo = project.tree("app/services.py").memo();
    ASSERT_TRUE(memo.contains("py.names"));
    ASSERT_TRUE(memo.contains("py.cache"));
    const void* names = &memo.at("py.names");
    EXPECT_EQ(project.definitions("app/services.py", "p.|show()"), "app/models.py:25");
    EXPECT_EQ(&memo.at("py.names"), names);
}

// A file of the largest parsed size made of one deep construct costs heap,
// never the stack.
TEST_F(PythonReferencesTest, DeeplyNestedFilesNeitherOverflowNorFail) {
    const int depth = 100'000;
    const struct {
        const char* name;
        std::string source;
        std::string site;
    } cases[] = {
        {"an annotation of one long union", "from m import A\ndef f(x: A" + repeated("|\nA", depth) + "): x.go()\n",
         "x.|go()"},
        {"nested parentheses",
         "from m import A\nv = " + repeated("(\n", depth) + "A" + repeated(")\n", depth) + "v.go\n", "v.|go"},
        {"a name deep inside parentheses", "v = " + repeated("(\n", depth) + "A" + repeated(")\n", depth), "(\n|A)"},
        {"a long attribute chain", "import m\nv = (m" + repeated("\n.a", depth) + ")\nv.go\n", "v.|go"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::ScriptProject project("python", {{"deep.py", c.source}});
        (void)project.facts("deep.py");
        EXPECT_EQ(project.definitions("deep.py", c.site), "");
    }
}

// A call left open swallows the definitions after it; they are still found,
// from the module and from the modules that import them.
TEST_F(PythonReferencesTest, DefinitionsAfterASwallowingErrorAreFound) {
    const testing::ScriptProject project("python", {{"pkg/__init__.py", ""},
                                                    {"pkg/models.py", R"(import os

def before():
    return 1

CONFIG = dict(a=1,
    b=[2, 3

def after():
    return before()

class Later:
    def run(self):
        return after()
)"},
                                                    {"app.py", R"(from pkg.models import after, Later
after()
Later().run()
)"}});
    const struct {
        const char* path;
        const char* site;
        const char* definitions;
    } cases[] = {
        {"app.py", "import after, |Later", "pkg/models.py:12"},
        {"app.py", "Later().|run()", "pkg/models.py:13"},
        {"pkg/models.py", "return |after()", "pkg/models.py:9"},
        {"pkg/models.py", "return |before()", "pkg/models.py:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.site);
        EXPECT_EQ(project.definitions(c.path, c.site), c.definitions);
    }
}

}  // namespace
}  // namespace tolvan
