/*
 * Checks where a reference in PHP source leads, using small projects written out as string
 * literals and the PHP grammar. The usual path is a table of sites, each holding a file, a snippet
 * with a `|` at the caret and the expected definitions, which expectSites runs against the
 * project. A definition row is a path, a 1-based line and a name, so the line layout of the PHP
 * text is part of the test. An empty row list and std::nullopt are different results: the first is
 * a reference that is understood but declared nowhere in the project, the second a place with no
 * resolution. The last test asks the grammar itself whether the node types and fields listed there
 * exist.
 */
#include "TolvanSymbols/lang/php/PHPReferences.h"

#include <cstring>

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include "TolvanSymbols/lang/php/PHPNames.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/LangTestSupport.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

const testing::SourceProject::Files kPHPProject = {
    {"app/Models/Base.php", R"(<?php
namespace App\Models;

abstract class Base
{
    public function save(): bool { return true; }
    public static function find(int $id): static { return new static(); }
    public function __construct() {}
}
)"},
    {"app/Models/User.php", R"(<?php
namespace App\Models;

use App\Support\Mailer as Mail;
use App\Support\{Clock, Greeter as G};
use function App\Support\helper;

/**
 * @mixin \App\Support\Macro
 */
class User extends Base implements HasName
{
    use Notifiable;
    public const MAX = 10;
    public static int $count = 0;
    /** @var Mail */
    protected $mailer;
    private ?Clock $clock = null;

    public function __construct(private G $greeter) { parent::__construct(); }

    public function notify(): Mail
    {
        $this->save();
        $this?->save();
        $m = $this->mailer;
        $m->send(); // first
        self::MAX;
        static::MAX;
        User::$count;
        $this->clock->now();
        $this->greeter->greet();
        $fn = fn () => $this->save();
        $c = function () use ($m) { return $m->send(); };
        $d = function () { return $m->send(); };
        return $m;
    }
}
)"},
    {"app/Support/Mailer.php", R"(<?php
namespace App\Support;

class Mailer { public function send(): void {} }
class Clock { public function now(): int { return 0; } }
class Greeter { public function greet(): string { return ''; } }
class Container { public function get(string $id) {} }
)"},
    {"app/Http/helpers.php", R"(<?php
use App\Models\User;
use App\Support\Container;

function make(User $u, $x, Container $container, ...$rest) {
    $u->notify();
    $x->total;
    $u->notify()->send();
    $made = new User(new \App\Support\Greeter());
    $made = new \App\Support\Mailer();
    $made->send();
    try { } catch (\App\Support\Mailer $e) { $e->send(); }
    /** @var User $v */
    $v = null;
    $v->save();
    User::find(1);
    $u instanceof User;
    strlen('x');
    $container->get(\App\Support\Clock::class)->now();
    $container->fetch(\App\Support\Clock::class)->now();
    $rest->save();
    return User::class;
}
)"},
};

class PHPReferencesTest : public ::testing::Test {
protected:
    // Constructed before the test body runs and destroyed after it. The SourceProject objects are
    // locals of the bodies, so the registration outlives them.
    testing::RegisteredGrammars grammars{"php"};
};

// The receivers get their types from different places, and each has a case that depends on it: the
// @var comment for $mailer, the native type ?Clock for $clock, the promoted constructor parameter
// for $greeter, and parameter types, `new`, a catch clause and an inline @var for the locals of
// make().
TEST_F(PHPReferencesTest, ReferenceSitesLeadToTheirDefinitions) {
    const testing::SourceProject project(kPHPProject);
    // User has no save() of its own, so a site on a User reaches this row only through `extends
    // Base`. The cases for User::find and parent::__construct depend on the same step.
    const Rows save{{"app/Models/Base.php", 6, "save"}};
    // notify() returns Mail, an alias that exists only in User.php. For `$u->notify()->send()` in
    // helpers.php the type must therefore be read with the imports of the file that declares
    // notify(), which turn Mail into App\Support\Mailer. $made holds a User first and a Mailer
    // second; User declares no send(), so that case needs the second assignment.
    const Rows send{{"app/Support/Mailer.php", 4, "send"}};
    const Rows user{{"app/Models/User.php", 11, "User"}};
    // Scope decides the closure cases: an arrow function sees the variables around it, a closure
    // with `use ($m)` sees $m, and one without a use clause has no $m, hence nullopt.
    // Container::get has no return type, so `get(Clock::class)` is typed by its argument, while
    // the same argument passed to fetch gives nothing. HasName is understood as a class name but
    // has no declaration, hence the empty list; the names in `class User` and `function notify`
    // are declarations themselves, hence nullopt.
    const std::vector<SiteCase> cases = {
        {"app/Models/User.php", "$this->sa|ve();\n        $this?", save},
        {"app/Models/User.php", "$this?->sa|ve();", save},
        {"app/Models/User.php", "$m->se|nd(); // first", send},
        {"app/Models/User.php", "self::M|AX;", Rows{{"app/Models/User.php", 14, "MAX"}}},
        {"app/Models/User.php", "static::M|AX;", Rows{{"app/Models/User.php", 14, "MAX"}}},
        {"app/Models/User.php", "User::$co|unt;", Rows{{"app/Models/User.php", 15, "count"}}},
        {"app/Models/User.php", "User::|$count;", Rows{{"app/Models/User.php", 15, "count"}}},
        {"app/Models/User.php", "$this->clock->n|ow()", Rows{{"app/Support/Mailer.php", 5, "now"}}},
        {"app/Models/User.php", "$this->greeter->gr|eet()", Rows{{"app/Support/Mailer.php", 6, "greet"}}},
        {"app/Models/User.php", "fn () => $this->sa|ve()", save},
        {"app/Models/User.php", "use ($m) { return $m->se|nd(); }", send},
        {"app/Models/User.php", "function () { return $m->se|nd(); }", std::nullopt},
        {"app/Models/User.php", "parent::__con|struct()", Rows{{"app/Models/Base.php", 8, "__construct"}}},
        {"app/Models/User.php", "use App\\Support\\Mai|ler as Mail;", Rows{{"app/Support/Mailer.php", 4, "Mailer"}}},
        {"app/Models/User.php", "Mailer as Ma|il;", Rows{{"app/Support/Mailer.php", 4, "Mailer"}}},
        {"app/Models/User.php", "Greeter as |G}", Rows{{"app/Support/Mailer.php", 6, "Greeter"}}},
        {"app/Models/User.php", "{Clo|ck, Greeter", Rows{{"app/Support/Mailer.php", 5, "Clock"}}},
        // a namespace segment of an imported name stands for the whole name
        {"app/Models/User.php", "App\\Sup|port\\Mailer as", Rows{{"app/Support/Mailer.php", 4, "Mailer"}}},
        {"app/Models/User.php", "protected $mai|ler;", Rows{{"app/Models/User.php", 17, "mailer"}}},
        {"app/Models/User.php", "extends Ba|se implements", Rows{{"app/Models/Base.php", 4, "Base"}}},
        {"app/Models/User.php", "implements HasN|ame", Rows{}},
        {"app/Models/User.php", "class Us|er extends", std::nullopt},
        {"app/Models/User.php", "function not|ify()", std::nullopt},
        {"app/Http/helpers.php", "$u->not|ify();\n", Rows{{"app/Models/User.php", 22, "notify"}}},
        {"app/Http/helpers.php", "$x->to|tal;", std::nullopt},
        {"app/Http/helpers.php", "$u->notify()->se|nd();", send},
        {"app/Http/helpers.php", "$made->se|nd();", send},
        {"app/Http/helpers.php", "$e->se|nd();", send},
        {"app/Http/helpers.php", "$v->sa|ve();", save},
        {"app/Http/helpers.php", "User::fi|nd(1);", Rows{{"app/Models/Base.php", 7, "find"}}},
        {"app/Http/helpers.php", "Us|er::find(1);", user},
        {"app/Http/helpers.php", "instanceof Us|er;", user},
        {"app/Http/helpers.php", "$|u instanceof", Rows{{"app/Http/helpers.php", 5, "u"}}},
        {"app/Http/helpers.php", "strl|en('x')", std::nullopt},
        {"app/Http/helpers.php", "Clock::class)->n|ow();\n    $container->fetch",
         Rows{{"app/Support/Mailer.php", 5, "now"}}},
        {"app/Http/helpers.php", "fetch(\\App\\Support\\Clock::class)->n|ow()", std::nullopt},
        {"app/Http/helpers.php", "$rest->sa|ve();", std::nullopt},
        {"app/Http/helpers.php", "User::cla|ss;", std::nullopt},
        {"app/Http/helpers.php", "new \\App\\Support\\Mai|ler()", Rows{{"app/Support/Mailer.php", 4, "Mailer"}}},
        // a namespace segment stands for the whole name, as the server reads it
        {"app/Http/helpers.php", "new \\App\\Sup|port\\Mailer()", Rows{{"app/Support/Mailer.php", 4, "Mailer"}}},
        {"app/Http/helpers.php", "function make(Us|er $u", user},
    };
    // Some snippets carry extra text because the bare reference occurs more than once.
    // `$this->save();` also stands in the arrow function, so its case runs on through the newline
    // and the eight spaces to `$this?`. Changing the indentation of the PHP text means changing
    // such snippets too.
    testing::expectSites(project, cases);
}

// Lists documented by their element type, and variables bound in the code
// itself, which no index of declarations holds.
const testing::SourceProject::Files kPHPListsProject = {
    {"src/Order.php", R"(<?php
namespace Shop;

class Order
{
    public function total(): int { return 0; }
    public function count(): int { return 1; }
}
)"},
    {"src/Customer.php", R"(<?php
namespace Shop;

class Customer
{
    /** @var Order[] */
    public array $orders = [];

    /**
     * @return list<Order>
     */
    public function open(): array { return $this->orders; }

    public function total(): int { return 2; }
}
)"},
    {"src/Report.php", R"(<?php
namespace Shop;

class Report
{
    /**
     * @param Order[] $orders
     */
    public function sum(array $orders, Customer $customer): int
    {
        $sum = 0;
        foreach ($orders as $order) {
            $sum += $order->total(); // param
        }
        foreach ($customer->open() as $key => $open) {
            $open->total(); // returned
        }
        $held = $customer->orders;
        foreach ($held as &$one) {
            $one->total(); // held
        }
        $count = count($orders);
        $twice = fn () => $count * 2;
        $later = function () use ($sum) { return $sum; };
        return $count + $sum;
    }
}
$report = new Report();
echo $report->sum([], new Customer());
)"},
};

// The parameter, the property and the return value are all declared as plain `array`, so the doc
// comments are the only source of the element type. For $one the path is: $held is assigned
// $customer->orders, that property is documented as Order[], so the loop value is an Order.
TEST_F(PHPReferencesTest, ForeachBindsTheDocumentedElementTypesAndLocalsLeadToTheirBindings) {
    const testing::SourceProject project(kPHPListsProject);
    const Rows orderTotal{{"src/Order.php", 6, "total"}};
    const std::vector<SiteCase> cases = {
        // @param Order[] on the function
        {"src/Report.php", "$order->tot|al(); // param", orderTotal},
        // @return list<Order> on the method called in the foreach header
        {"src/Report.php", "$open->tot|al(); // returned", orderTotal},
        // @var Order[] on the property, through a local and a by-reference value
        {"src/Report.php", "$one->tot|al(); // held", orderTotal},
        // locals and parameters: the parameter, else the first binding in the scope
        {"src/Report.php", "foreach ($or|ders as $order)", Rows{{"src/Report.php", 9, "orders"}}},
        {"src/Report.php", "$sum += $ord|er->total()", Rows{{"src/Report.php", 12, "order"}}},
        {"src/Report.php", "$su|m += $order", Rows{{"src/Report.php", 11, "sum"}}},
        {"src/Report.php", "$o|pen->total(); // returned", Rows{{"src/Report.php", 15, "open"}}},
        // a local named like a method is the local
        {"src/Report.php", "=> $cou|nt * 2", Rows{{"src/Report.php", 22, "count"}}},
        {"src/Report.php", "return $cou|nt + $sum", Rows{{"src/Report.php", 22, "count"}}},
        // a closure's variable is the one its use clause takes from the code around it
        {"src/Report.php", "{ return $s|um; }", Rows{{"src/Report.php", 11, "sum"}}},
        // file level
        {"src/Report.php", "echo $rep|ort->sum", Rows{{"src/Report.php", 28, "report"}}},
        // $this is no local
        {"src/Customer.php", "return $th|is->orders", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// A function that takes a variable by reference makes it: where nothing
// else binds the variable, the call that fills it is where it comes from.
TEST_F(PHPReferencesTest, AVariableOnlyACallFillsIsBoundAtThatCall) {
    // preg_match and parse_str are PHP built-ins and are not declared in the project. They write
    // to arguments passed by reference, here the third and the second.
    const testing::SourceProject project(testing::SourceProject::Files{{"src/words.php", R"(<?php
function words(string $text): array
{
    if (preg_match('/(\w+)/', $text, $found) > 0) {
        return [$found[1]];
    }
    sort($seen);
    $seen = [];
    return $seen + $found;
}
parse_str('a=1', $query);
echo $query['a'];
)"}});
    const std::vector<SiteCase> cases = {
        {"src/words.php", "return [$fou|nd[1]];", Rows{{"src/words.php", 4, "found"}}},
        {"src/words.php", "$seen + $fou|nd;", Rows{{"src/words.php", 4, "found"}}},
        {"src/words.php", "echo $que|ry", Rows{{"src/words.php", 11, "query"}}},
        // an assignment binds it even after a call that only reads it
        {"src/words.php", "return $se|en +", Rows{{"src/words.php", 8, "seen"}}},
        // a parameter stays the parameter
        {"src/words.php", "$te|xt, $found", Rows{{"src/words.php", 2, "text"}}},
    };
    testing::expectSites(project, cases);
}

// Of two branches of an if, one's assignment never reaches the other; after
// the if, or the next time round a loop, the first assignment is the one.
TEST_F(PHPReferencesTest, AnAssignmentInAnotherBranchOfAnIfDoesNotBindTheVariable) {
    // The three writes to $dummy exclude each other within one call, while the two branches inside
    // the foreach can both run, in different rounds. The two constructs are in one function so
    // that both readings of "another branch" are pinned.
    const testing::SourceProject project(testing::SourceProject::Files{{"src/mock.php", R"(<?php
function mock($fast)
{
    if ($fast) {
        $dummy = 1;
    } elseif ($fast === null) {
        $dummy = 2;
    } else {
        $dummy = 3;
    }
    foreach ([1, 2] as $i) {
        if ($i === 1) {
            $prev = $i;
        } else {
            echo $prev;
        }
    }
    return $dummy;
}
)"}});
    const std::vector<SiteCase> cases = {
        {"src/mock.php", "$dum|my = 1;", Rows{{"src/mock.php", 5, "dummy"}}},
        {"src/mock.php", "$dum|my = 2;", Rows{{"src/mock.php", 7, "dummy"}}},
        {"src/mock.php", "$dum|my = 3;", Rows{{"src/mock.php", 9, "dummy"}}},
        {"src/mock.php", "return $dum|my;", Rows{{"src/mock.php", 5, "dummy"}}},
        {"src/mock.php", "echo $pre|v;", Rows{{"src/mock.php", 13, "prev"}}},
    };
    testing::expectSites(project, cases);
}

// A closure's use clause takes the variables of the code around it, by value
// or by reference; a catch clause's variable is its own, whatever another
// clause of the try names; and what a block binds before it returns reaches
// nothing after it.
TEST_F(PHPReferencesTest, UseClausesCatchClausesAndReturningBlocksBindAsTheServerReadsThem) {
    const testing::SourceProject project(testing::SourceProject::Files{{"src/all.php", R"(<?php
function all($promises, $recursive = false)
{
    $results = [];
    $promise = each($promises, function ($value, $idx) use (&$results) {
        $results[$idx] = $value;
    })->then(function () use (&$results, $recursive) {
        ksort($results);
        return $recursive;
    });
    $late = function () use (&$made) { $made = 1; return $made; };
    try {
        $promise->wait();
    } catch (\Throwable $e) {
        $promise->reject($e);
    } catch (\Exception $e) {
        $promise->reject($e); // second
    }
    return $promise;
}
function dispatch($map, $uri)
{
    if (isset($map[$uri])) {
        $handler = $map[$uri];
        return [1, $handler];
    }
    if ($uri === '') {
        throw new \InvalidArgumentException($uri);
    }
    $handler = $map['*'];
    return [2, $handler]; // fallback
}
)"}});
    const Rows results{{"src/all.php", 4, "results"}};
    const Rows recursive{{"src/all.php", 2, "recursive"}};
    const Rows made{{"src/all.php", 11, "made"}};
    const std::vector<SiteCase> cases = {
        {"src/all.php", "use (&$res|ults) {\n        $results[$idx]", results},
        {"src/all.php", "$res|ults[$idx] = $value;", results},
        {"src/all.php", "ksort($res|ults);", results},
        {"src/all.php", "use (&$results, $recu|rsive)", recursive},
        {"src/all.php", "return $recu|rsive;", recursive},
        // nothing around the closure binds it: its use clause makes it
        {"src/all.php", "use (&$ma|de)", made},
        {"src/all.php", "return $ma|de; }", made},
        {"src/all.php", "catch (\\Exception $|e)", Rows{{"src/all.php", 16, "e"}}},
        {"src/all.php", "reject($|e); // second", Rows{{"src/all.php", 16, "e"}}},
        {"src/all.php", "reject($|e);\n    } catch (\\Exception", Rows{{"src/all.php", 14, "e"}}},
        {"src/all.php", "return [1, $hand|ler];", Rows{{"src/all.php", 24, "handler"}}},
        {"src/all.php", "$hand|ler = $map['*'];", Rows{{"src/all.php", 30, "handler"}}},
        {"src/all.php", "return [2, $hand|ler]; // fallback", Rows{{"src/all.php", 30, "handler"}}},
    };
    testing::expectSites(project, cases);
}

// A namespace segment of a qualified name stands for the whole name, as the
// language's server reads it: relative to the file's namespace, fully
// qualified, in a creation, a `::class` and a type; a function's
// qualified name stays unresolved.
TEST_F(PHPReferencesTest, ANamespaceSegmentOfAQualifiedNameLeadsToTheNamedClass) {
    // The names are chosen to collide. CoreExtension is in App\Ext, so `Node\Block\FencedCode`
    // means App\Ext\Node\Block\FencedCode. The import of App\Node goes by the alias CoreNode and
    // must not capture the leading `Node`, and there is also a class called Node, which a lookup
    // of that one segment could return.
    const testing::SourceProject project(
        testing::SourceProject::Files{{"src/Ext/Parser/Inline/EscapableParser.php", R"(<?php
namespace App\Ext\Parser\Inline;

final class EscapableParser {}
)"},
                                      {"src/Ext/Node/Block/FencedCode.php", R"(<?php
namespace App\Ext\Node\Block;

final class FencedCode {}
)"},
                                      {"src/Node/Node.php", R"(<?php
namespace App\Node;

class Node {}
)"},
                                      {"src/Ext/CoreExtension.php", R"(<?php
namespace App\Ext;

use App\Node as CoreNode;

final class CoreExtension
{
    public function register(Node\Block\FencedCode $code): void
    {
        $parser = new Parser\Inline\EscapableParser();
        $name = Node\Block\FencedCode::class;
        $full = new \App\Ext\Parser\Inline\EscapableParser();
        Parser\Inline\helper();
    }
}
)"}});
    // Three spellings lead to this row: the relative name with the caret on its first or second
    // segment, and the fully qualified one. With the caret on `Parser`, the whole of
    // `Parser\Inline\EscapableParser` is prefixed with App\Ext and looked up as a class.
    const Rows parser{{"src/Ext/Parser/Inline/EscapableParser.php", 4, "EscapableParser"}};
    const Rows fenced{{"src/Ext/Node/Block/FencedCode.php", 4, "FencedCode"}};
    // The last case has the same leading segments as the first, but they belong to a function
    // call. There is no class to stand for, so the result is nullopt rather than an empty list.
    const std::vector<SiteCase> cases = {
        {"src/Ext/CoreExtension.php", "new Par|ser\\Inline\\EscapableParser();\n        $name", parser},
        {"src/Ext/CoreExtension.php", "new Parser\\Inl|ine\\EscapableParser();\n        $name", parser},
        {"src/Ext/CoreExtension.php", "= No|de\\Block\\FencedCode::class", fenced},
        {"src/Ext/CoreExtension.php", "register(No|de\\Block", fenced},
        {"src/Ext/CoreExtension.php", "new \\App\\Ext\\Pars|er", parser},
        {"src/Ext/CoreExtension.php", "new \\A|pp\\Ext", parser},
        {"src/Ext/CoreExtension.php", "Par|ser\\Inline\\helper", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// Inside `if ($this->prop instanceof T)` the property read is a T: its
// methods are T's, never the enclosing method of the same name.
TEST_F(PHPReferencesTest, APropertyTestedByInstanceofIsOfTheTestedClassInsideTheIf) {
    // Promise has its own wait() and setFormatter(), the names called on its properties. $result
    // has no declared type at all, so inside the first if the instanceof test is the only thing
    // that says what it holds.
    const testing::SourceProject project(testing::SourceProject::Files{{"src/Promise.php", R"(<?php
namespace App;

interface PromiseInterface { public function wait($unwrap = true); }
interface HandlerInterface { public function handle(): bool; }
interface FormattableHandlerInterface { public function setFormatter($f); }

class Promise implements PromiseInterface
{
    private $result;
    private HandlerInterface $handler;

    public function wait($unwrap = true)
    {
        if ($this->result instanceof PromiseInterface) {
            return $this->result->wait($unwrap);
        }
        if ($unwrap && $this->handler instanceof FormattableHandlerInterface) {
            $this->handler->setFormatter(null);
        }
        $this->handler->handle();
        return $this->result->wait(false);
    }

    public function setFormatter($f) {}
}
)"}});
    const std::vector<SiteCase> cases = {
        {"src/Promise.php", "$this->result->wa|it($unwrap)", Rows{{"src/Promise.php", 4, "wait"}}},
        {"src/Promise.php", "$this->handler->setForm|atter(null)", Rows{{"src/Promise.php", 6, "setFormatter"}}},
        {"src/Promise.php", "$this->handler->han|dle()", Rows{{"src/Promise.php", 5, "handle"}}},
    };
    testing::expectSites(project, cases);
}

// `$this` inside an anonymous class is that class, with its own members
// and its base's; `self` and `parent` read the same way.
TEST_F(PHPReferencesTest, ThisInsideAnAnonymousClassIsThatClass) {
    const testing::SourceProject project(testing::SourceProject::Files{{"src/make.php", R"(<?php
namespace App;
class Base { public function hello() {} }
function make() {
    return new class extends Base {
        public function run() { $this->helper(); $this->hello(); parent::hello(); }
        private function helper() {}
    };
}
class Plain { public function helper() {} }
)"}});
    // hello() is declared only in Base. `$this->hello()` gets there by way of the anonymous
    // class's extends clause, and `parent::hello()` goes to that base directly.
    const Rows hello{{"src/make.php", 3, "hello"}};
    const std::vector<SiteCase> cases = {
        {"src/make.php", "$this->hel|per();", Rows{{"src/make.php", 7, "helper"}}},
        {"src/make.php", "$this->hel|lo();", hello},
        {"src/make.php", "parent::hel|lo();", hello},
    };
    testing::expectSites(project, cases);
}

TEST_F(PHPReferencesTest, MethodNamesCompareWithoutCaseAndTheNamesAreBuiltOnce) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"a.php",
         "<?php\nclass A { public function Run() {} public $Prop; }\n$a = new A();\n$a->run();\n$a->prop;\n"}});
    // The row has the name as it was declared, `Run`, not the `run` of the call. The next check is
    // the opposite: `prop` doesn't match `$Prop`, and since the class of $a is known the result is
    // an empty list.
    EXPECT_EQ(project.definitionsAt("a.php", "$a->ru|n();"), (Rows{{"a.php", 2, "Run"}}));
    EXPECT_EQ(project.definitionsAt("a.php", "$a->pro|p;"), Rows{});  // property names keep their case
    SyntaxTree& tree = project.tree("a.php");
    // The address is kept, not a copy, because the check below is about identity. The resolution
    // in between uses the same tree, so names built anew for it would show up as another object.
    const PHPNames* first = &PHPReferences::names(tree);
    project.resolutionAt("a.php", "$a->ru|n();");
    EXPECT_EQ(&PHPReferences::names(tree), first);
}

// A union type lists its alternatives as nested nodes; a hundred thousand of
// them must not need a stack frame each.
TEST_F(PHPReferencesTest, WideUnionTypesNeedNoDeepStack) {
    // A plain `union` is a keyword in C++, hence the trailing underscore. The loop adds 100,000
    // alternatives to the first one, which makes the 100,001 expected at the end.
    std::string union_ = "A";
    for (int i = 0; i < 100'000; ++i) union_ += "\n|B";
    const std::string text = "<?php\nclass K { public function f(" + union_ + " $p): void { $p->go(); } }\n";
    const testing::SourceProject project(testing::SourceProject::Files{{"k.php", text}});
    // K is the one type this source declares. Reading the declarations has to get through the wide
    // union too, and this stops the test early if that failed.
    ASSERT_EQ(project.facts("k.php").types.size(), 1u);
    const auto resolution = project.resolutionAt("k.php", "$p->g|o();");
    // ASSERT rather than EXPECT on the result, since the next statement dereferences it.
    ASSERT_TRUE(resolution);
    // The count shows that repeated alternatives are kept: A appears once and B 100,000 times, and
    // no duplicate is merged. Merging them would bring this down to 2.
    EXPECT_EQ(std::get<Resolution::Member>(resolution->value).of.size(), 100'001u);
}

// A builder's fluent chain as long as a real one (forty calls, each giving
// the interface back) is typed to its end, so its last call leads to the
// interface the parameter names, not to the implementation a search by name
// finds; a chain past the bound is not typed.
TEST_F(PHPReferencesTest, LongFluentChainsAreTypedToTheirEnd) {
    // The two lengths lie on either side of the bound: a receiver forty calls long must still get
    // a type, and one of seventy must not. Changing the bound within that range leaves the test
    // passing; outside it one of these numbers has to follow.
    const std::string chain = testing::repeated("\n            ->add(1)", 40);
    const std::string past = testing::repeated("->add(2)", 70);
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/Builder.php",
         "<?php\nnamespace App;\ninterface Builder {\n    public function add(int $x): Builder;\n"
         "    public function render(): string;\n}\n"},
        {"src/Impl.php",
         "<?php\nnamespace App;\nclass Impl implements Builder {\n"
         "    public function add(int $x): Builder { return $this; }\n"
         "    public function render(): string { return ''; }\n}\n"},
        {"src/Use.php", "<?php\nnamespace App;\nfunction build(Builder $b) {\n    $b" + chain +
                            "\n            ->render();\n    $b" + past + "->finish();\n}\n"},
    });
    // finish() is declared nowhere, yet the expected value is nullopt and not an empty list. A
    // receiver of known type with an unknown member gives an empty list, as `$a->prop` does above,
    // so nullopt is what shows that the long chain has no type.
    const std::vector<SiteCase> cases = {
        {"src/Use.php", "->rend|er();", Rows{{"src/Builder.php", 5, "render"}}},
        {"src/Use.php", "->fin|ish();", std::nullopt},
    };
    testing::expectSites(project, cases);
}

// Node types and fields are looked up by their spelling, and a name the grammar doesn't have
// simply matches no node. Such a mismatch would look like an unresolved reference; here it is
// reported by name.
TEST_F(PHPReferencesTest, TheGrammarKnowsEveryNodeTypeAndFieldTheResolverReads) {
    // The list is kept by hand and nothing in this test ties it to the resolver, so a node type
    // the resolver starts to read has to be added here as well.
    const char* types[] = {"program",
                           "namespace_definition",
                           "namespace_use_declaration",
                           "namespace_name",
                           "namespace_use_clause",
                           "namespace_use_group",
                           "name",
                           "qualified_name",
                           "class_declaration",
                           "interface_declaration",
                           "trait_declaration",
                           "enum_declaration",
                           "anonymous_class",
                           "function_definition",
                           "method_declaration",
                           "anonymous_function",
                           "arrow_function",
                           "named_type",
                           "optional_type",
                           "union_type",
                           "intersection_type",
                           "disjunctive_normal_form_type",
                           "type_list",
                           "relative_scope",
                           "base_clause",
                           "class_interface_clause",
                           "comment",
                           "static_modifier",
                           "use_declaration",
                           "property_declaration",
                           "property_element",
                           "const_declaration",
                           "const_element",
                           "enum_case",
                           "property_promotion_parameter",
                           "simple_parameter",
                           "variadic_parameter",
                           "variable_name",
                           "member_access_expression",
                           "nullsafe_member_access_expression",
                           "member_call_expression",
                           "nullsafe_member_call_expression",
                           "scoped_call_expression",
                           "scoped_property_access_expression",
                           "class_constant_access_expression",
                           "object_creation_expression",
                           "parenthesized_expression",
                           "clone_expression",
                           "assignment_expression",
                           "catch_clause",
                           "anonymous_function_use_clause",
                           "argument",
                           "binary_expression",
                           "conditional_expression",
                           "attribute",
                           "function_call_expression",
                           "named_label_statement",
                           "goto_statement",
                           "compound_statement",
                           "return_statement",
                           "expression_statement",
                           "throw_expression"};
    const char* fields[] = {"name",  "body", "alias", "return_type", "parameters", "type",        "object",
                            "scope", "left", "right", "arguments",   "condition",  "alternative", "operator"};
    const auto compiled = CompiledPack::compiled(*LanguagePacks::pack("php"));
    ASSERT_NE(compiled, nullptr);
    const TSLanguage* language = compiled->language();
    // tree-sitter returns 0 for a name it doesn't know. The `true` asks for named nodes, so a
    // keyword or punctuation token with the same spelling doesn't count. EXPECT lets the loop go
    // on, so one run reports all the missing names.
    for (const char* t : types)
        EXPECT_NE(ts_language_symbol_for_name(language, t, static_cast<std::uint32_t>(std::strlen(t)), true), 0) << t;
    for (const char* f : fields)
        EXPECT_NE(ts_language_field_id_for_name(language, f, static_cast<std::uint32_t>(std::strlen(f))), 0) << f;
}

}  // namespace
}  // namespace tolvan
