#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"

namespace tolvan {
namespace {

class PHPDocblockReceiversTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"php"};
};

const testing::SourceProject::Files kClasses = {
    {"src/Logger.php", R"(<?php
namespace App;
class Logger {
    public function info(string $m): void {}
}
)"},
    {"src/Mailer.php", R"(<?php
namespace App;
class Mailer {
    public function info(string $m): void {}
    public function send(): void {}
}
)"},
};

// A receiver that only a docblock or a guard types: `/** @var T $x */`, a
// class's `@method` tag, and a negated instanceof that returns early.
TEST_F(PHPDocblockReceiversTest, DocblocksAndEarlyReturningGuardsTypeTheReceiver) {
    testing::SourceProject::Files files = kClasses;
    files.push_back({"src/Service.php", R"(<?php
namespace App;
/**
 * @method Logger logger()
 * @method static Mailer mailer(string $name)
 */
class Service {
    public function __call($name, $args) {}
    public static function __callStatic($name, $args) {}
    public function run($container, $thing, $other) {
        /** @var Logger $log */
        $log = $container->get('log');
        $log->info('a');
        /** @var \App\Mailer $mail */
        $mail = $container->get('mail');
        $mail->send();
        /** @var Logger $later */
        $later->info('b');
        $this->logger()->info('c');
        self::mailer('x')->send();
        if (!$thing instanceof Logger) {
            return;
        }
        $thing->info('d');
        if (!($other instanceof Mailer)) {
            throw new \RuntimeException('no');
        }
        $other->info('e');
    }
    public function loose($a, $b) {
        if ($b) {
            if (!$a instanceof Logger) {
                return;
            }
        }
        $a->info('f');
        if (!$b instanceof Mailer) {
            $b = null;
        }
        $b->info('g');
    }
    public function tested($h, $k) {
        if ($h instanceof Mailer && $k) {
            $h->info('h');
        }
        $h->info('i');
    }
}
)"});
    const testing::SourceProject project(files);
    const struct {
        const char* site;
        Definition first;
    } cases[] = {
        {"$log->in|fo('a')", {"src/Logger.php", 4, "info"}},
        {"$mail->se|nd()", {"src/Mailer.php", 5, "send"}},
        {"$later->in|fo('b')", {"src/Logger.php", 4, "info"}},
        {"$this->logger()->in|fo('c')", {"src/Logger.php", 4, "info"}},
        {"self::mailer('x')->se|nd()", {"src/Mailer.php", 5, "send"}},
        {"$thing->in|fo('d')", {"src/Logger.php", 4, "info"}},
        {"$other->in|fo('e')", {"src/Mailer.php", 4, "info"}},
        // Inside the body of an instanceof test, the variable is of the class it tests.
        {"$h->in|fo('h')", {"src/Mailer.php", 4, "info"}},
    };
    // A guard in an inner block, or one whose body does not leave, types
    // nothing after it; nor does a test after its body.
    for (const char* site : {"$a->in|fo('f')", "$b->in|fo('g')", "$h->in|fo('i')"}) {
        SCOPED_TRACE(site);
        const auto rows = project.definitionsAt("src/Service.php", site);
        EXPECT_TRUE(!rows || rows->empty());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const auto rows = project.definitionsAt("src/Service.php", c.site);
        EXPECT_EQ((rows && !rows->empty() ? rows->front() : Definition{"(none)", 0, ""}), c.first);
    }
}

// A value that is one of two sides (`??`, `?:`, `? :`) has either side's
// classes, the first side's first; a `@var` that names no variable types the
// variable the next statement assigns. The class's own method of the same
// name is the decoy a search by name finds first.
TEST_F(PHPDocblockReceiversTest, EitherSideAndUnnamedVarCommentsTypeTheReceiver) {
    testing::SourceProject::Files files = kClasses;
    files.push_back({"src/Lazy.php", R"(<?php
namespace App;
class Lazy {
    private ?Mailer $built = null;
    private ?Logger $log = null;
    public function send(): void {}
    public function info(string $m): void {}
    public function build(): Mailer { return new Mailer(); }
    public function run($container, $flag) {
        ($this->built ?? $this->build())->send();
        $lazy = $this->built ?? $this->build();
        $lazy->send();
        $short = $this->built ?: $this->build();
        $short->send();
        $either = $flag ? $this->log : $this->build();
        $either->info('x');
        /** @var Mailer */
        $plain = $container->get('mail');
        $plain->send();
        /** @var Logger */
        $container->prepare();
        $unrelated = $container->get('log');
        $unrelated->info('y');
    }
}
)"});
    const testing::SourceProject project(files);
    const struct {
        const char* site;
        std::optional<Definition> first;
    } cases[] = {
        {"$this->build())->se|nd()", Definition{"src/Mailer.php", 5, "send"}},
        {"$lazy->se|nd()", Definition{"src/Mailer.php", 5, "send"}},
        {"$short->se|nd()", Definition{"src/Mailer.php", 5, "send"}},
        {"$either->in|fo('x')", Definition{"src/Logger.php", 4, "info"}},
        {"$plain->se|nd()", Definition{"src/Mailer.php", 5, "send"}},
        // the comment stands above another statement: it types nothing
        {"$unrelated->in|fo('y')", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const auto rows = project.definitionsAt("src/Lazy.php", c.site);
        EXPECT_EQ(rows && !rows->empty() ? std::optional<Definition>(rows->front()) : std::nullopt, c.first);
    }
}

// A class's `@property`, `@property-read` and `@property-write` tags declare
// what its __get and __set answer (a model's columns), at the tag's line and
// of the type the tag names; an interface's tags and its declared
// properties are reached through a value of the interface. Another class's
// property of the same name is the decoy.
TEST_F(PHPDocblockReceiversTest, DocblockPropertiesAreMembersOfTheirClass) {
    testing::SourceProject::Files files = kClasses;
    files.push_back({"src/Order.php", R"(<?php
namespace App;
class Order {
    public $id;
    public $secret;
}
)"});
    files.push_back({"src/User.php", R"(<?php
namespace App;
use Illuminate\Database\Eloquent\Model;
/**
 * A person who signs in.
 *
 * @property int $id
 * @property-read Logger|null $log the user's own log
 * @property-write string $secret
 * @property $loose
 * @property-read \App\Mailer[] $mailers
 * @property int missing
 */
class User extends Model {
}
)"});
    files.push_back({"src/Titled.php", R"(<?php
namespace App;
/** @property-read string $title */
interface Titled {
}
interface Named {
    public string $name { get; }
}
)"});
    files.push_back({"src/Use.php", R"(<?php
namespace App;
class Panel {
    public function show(User $user, Titled $t, Named $n) {
        echo $user->id;
        $user->log->info('x');
        $user->secret = 'y';
        echo $user->loose;
        foreach ($user->mailers as $m) {
            $m->send();
        }
        echo $user->missing;
        echo $t->title;
        echo $n->name;
    }
}
)"});
    const testing::SourceProject project(files);
    const struct {
        const char* site;
        std::optional<Definition> first;
    } cases[] = {
        {"$user->i|d;", Definition{"src/User.php", 7, "id"}},
        {"$user->l|og->info", Definition{"src/User.php", 8, "log"}},
        {"$user->log->in|fo('x')", Definition{"src/Logger.php", 4, "info"}},
        {"$user->sec|ret = ", Definition{"src/User.php", 9, "secret"}},
        {"$user->loo|se;", Definition{"src/User.php", 10, "loose"}},
        {"$m->se|nd()", Definition{"src/Mailer.php", 5, "send"}},
        // A tag without a variable declares nothing.
        {"$user->miss|ing;", std::nullopt},
        {"$t->tit|le;", Definition{"src/Titled.php", 3, "title"}},
        {"$n->na|me;", Definition{"src/Titled.php", 7, "name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const auto rows = project.definitionsAt("src/Use.php", c.site);
        EXPECT_EQ(rows && !rows->empty() ? std::optional<Definition>(rows->front()) : std::nullopt, c.first);
    }
}

}  // namespace
}  // namespace tolvan
