// TypeScript and JavaScript as applications and libraries write them in
// their own repositories rather than as they are published: barrels that
// rename, factories and their overloads, components wrapped in calls,
// closures inside components, CommonJS objects. Each table holds what the
// language's own server answers at each site, with a decoy of the same name
// that a search by name would find instead.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using testing::SiteCase;
using Rows = std::vector<Definition>;

class TSWrittenSourcesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

// A barrel that exports a factory under another name wins over a module it
// exports whole that has a value of that name (a locale object), and over a
// same-named value elsewhere in its folder; what the factory returns has the
// members of its declared type, chained.
TEST_F(TSWrittenSourcesTest, ARenamedReExportWinsOverASameNamedExportBesideIt) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/string.ts", R"(export class StringSchema {
  email(): this { return this; }
  required(): this { return this; }
}
export function create(): StringSchema { return new StringSchema(); }
)"},
        {"src/locale.ts", R"(export let string = { email: 'bad email', required: 'needed' };
export let mixed = { required: 'needed' };
)"},
        {"src/mixed.ts", R"(export class MixedSchema { required() { return this; } }
export function create() { return new MixedSchema(); }
)"},
        {"src/mixed2.ts", R"(export default class MixedSchema { required() { return this; } }
export function create() { return new MixedSchema(); }
)"},
        {"src/index.ts", R"(import { create as stringCreate } from './string';
import MixedSchema, { create as mixedCreate } from './mixed2';
export { stringCreate as string, mixedCreate as mixed };
export * from './locale';
)"},
        {"test/string.test.ts", R"(import { string, mixed } from '../src';
class Other { email() {} required() {} }
string().email().required();
mixed().required();
const schema = string();
schema.email();
)"},
    });
    const std::vector<SiteCase> cases = {
        {"test/string.test.ts", "str|ing().email().required();", Rows{{"src/string.ts", 5, "create"}}},
        {"test/string.test.ts", "import { str|ing, mixed }", Rows{{"src/string.ts", 5, "create"}}},
        {"test/string.test.ts", "const schema = str|ing();", Rows{{"src/string.ts", 5, "create"}}},
        {"test/string.test.ts", "string().em|ail().required();", Rows{{"src/string.ts", 2, "email"}}},
        {"test/string.test.ts", "string().email().req|uired();", Rows{{"src/string.ts", 3, "required"}}},
        {"test/string.test.ts", "schema.em|ail();", Rows{{"src/string.ts", 2, "email"}}},
        {"test/string.test.ts", "mi|xed().required();", Rows{{"src/mixed2.ts", 2, "create"}}},
        {"test/string.test.ts", "mixed().requ|ired();", Rows{{"src/mixed2.ts", 1, "required"}}},
    };
    testing::expectSites(project, cases);
}

// Requiring a module whose declaration file says `export = f` gives the
// function its overloads declare: a call chooses the one its arguments fit,
// as an import of the same function does, under any name it is bound to.
TEST_F(TSWrittenSourcesTest, ARequiredOverloadIsChosenByItsArguments) {
    testing::TempDir root;
    const testing::SourceProject::Files files = {
        {"pkg/main.js", "function build(a, b) { return a; }\nmodule.exports = build;\n"},
        {"pkg/main.d.ts", R"(declare function build(a: number, b: number): number;
declare function build(a?: string): string;
export = build;
)"},
        {"use.js", R"(const build = require('./pkg/main');
build();
build(1, 2);
build('x');
)"},
        {"other.js", R"(const make = require('./pkg/main');
make();
make(1, 2);
)"},
        {"es.ts", R"(import build from './pkg/main';
build();
)"},
        // A declaration file that exports by name gives a require the
        // module itself: the whole file (shown at its first statement).
        {"pkg/named.js", "function named(a) { return a; }\nmodule.exports = named;\n"},
        {"pkg/named.d.ts", R"(// Named exports only.
import type { X } from './x';
declare function named(a: number): number;
declare function named(a?: string): string;
export { named as default, named };
)"},
        {"named.js", "const named = require('./pkg/named');\nnamed();\n"},
    };
    testing::writeFiles(root.path(), files);
    const testing::SourceProject project(files, root.path().string());
    const auto at = [](std::int64_t line) { return Rows{{"pkg/main.d.ts", line, "build"}}; };
    const std::vector<SiteCase> cases = {
        {"use.js", "bu|ild();", at(2)},
        {"use.js", "bu|ild(1, 2);", at(1)},
        {"use.js", "bu|ild('x');", at(2)},
        // Bound under another name, the module's `export =` says which function it is.
        {"other.js", "ma|ke();", at(2)},
        {"other.js", "ma|ke(1, 2);", at(1)},
        {"es.ts", "bu|ild();", at(2)},
        {"named.js", "na|med();", Rows{{"pkg/named.d.ts", 1, ""}}},
    };
    testing::expectSites(project, cases);
}

// A default export that is a call (`memo(Icon)`, `React.forwardRef(Panel)`,
// `connect(...)(List)`) or a new object is declared by its statement: the
// component imported by default, and its tag, lead there, not to what the
// call wraps.
TEST_F(TSWrittenSourcesTest, ADefaultExportThatIsACallIsItsStatement) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/Icon.tsx", R"(import { memo } from 'react';
const Icon = (props: { size: number }) => <svg width={props.size} />;
export default memo(Icon);
)"},
        {"src/Panel.tsx", R"(import React from 'react';
function Panel() { return <div />; }
export default React.forwardRef(Panel);
)"},
        {"src/Connected.tsx", R"(import { connect } from 'react-redux';
const List = () => <ul />;
export default connect(null)(List);
)"},
        {"src/made.ts", "class Store { get() { return 1; } }\nexport default new Store();\n"},
        {"src/App.tsx", R"(import Icon from './Icon';
import Panel from './Panel';
import Connected from './Connected';
import store from './made';
export const App = () => <div><Icon size={1} /><Panel /><Connected /></div>;
store.get();
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/App.tsx", "<Ic|on size", Rows{{"src/Icon.tsx", 3, "(default)"}}},
        {"src/App.tsx", "import Ic|on from", Rows{{"src/Icon.tsx", 3, "(default)"}}},
        {"src/App.tsx", "<Pan|el />", Rows{{"src/Panel.tsx", 3, "(default)"}}},
        {"src/App.tsx", "<Conn|ected />", Rows{{"src/Connected.tsx", 3, "(default)"}}},
        {"src/App.tsx", "sto|re.get();", Rows{{"src/made.ts", 2, "(default)"}}},
        {"src/App.tsx", "store.g|et();", Rows{{"src/made.ts", 1, "get"}}},
    };
    testing::expectSites(project, cases);
}

// A closure runs after the function around it has declared what it calls:
// a declaration below the closure is the one it sees, in a nested block of
// the closure too and in a function declared before it; a module-level name
// of the same name is the decoy.
TEST_F(TSWrittenSourcesTest, AClosureSeesTheDeclarationsBelowIt) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/Field.tsx", R"(import { useEffect } from 'react';
const onFocus = () => 0;
export function Field() {
  useEffect(() => {
    onFocus();
    if (true) { helper(); }
  });
  function nested() { return later; }
  const onFocus = () => {};
  const helper = () => {};
  const later = 1;
  return nested();
}
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/Field.tsx", "onF|ocus();", Rows{{"src/Field.tsx", 9, "onFocus"}}},
        {"src/Field.tsx", "hel|per(); }", Rows{{"src/Field.tsx", 10, "helper"}}},
        {"src/Field.tsx", "return la|ter;", Rows{{"src/Field.tsx", 11, "later"}}},
    };
    testing::expectSites(project, cases);
}

// An object exported whole is the `this` of its methods, and what a method
// returns, a local object literal or one written in its return, has that
// literal's keys for a caller in another file; a class of another folder
// with methods of the same names is the decoy.
TEST_F(TSWrittenSourcesTest, ACommonJSObjectIsItsMethodsThisAndTheirResultsHaveTheirKeys) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"lib/repo.js", R"(const open = require('./open');
module.exports = {
  git: null,
  name: 'repo',
  init(dir) {
    this.git = open(dir);
    this.git.pull();
    return this.name;
  },
  run: function () { return this.init('.'); },
  later: () => 1,
};
)"},
        {"lib/open.js", "module.exports = function open(dir) { return { pull() {} }; };\n"},
        {"lib/helpers.js", R"(module.exports = {
  parsePath(p) {
    const result = { locale: 'en', path: p };
    return result;
  },
  direct(p) {
    return { region: p };
  },
};
)"},
        {"src/Component.ts", "export class Component { locale() {} region() {} git() {} name() {} init() {} }\n"},
        {"app.js", R"(const helpers = require('./lib/helpers');
const args = helpers.parsePath('/x');
args.locale;
helpers.direct('y').region;
)"},
    });
    const std::vector<SiteCase> cases = {
        {"lib/repo.js", "this.g|it = open", Rows{{"lib/repo.js", 3, "git"}}},
        {"lib/repo.js", "this.g|it.pull();", Rows{{"lib/repo.js", 3, "git"}}},
        {"lib/repo.js", "return this.na|me;", Rows{{"lib/repo.js", 4, "name"}}},
        {"lib/repo.js", "this.in|it('.')", Rows{{"lib/repo.js", 5, "init"}}},
        {"app.js", "helpers.pars|ePath", Rows{{"lib/helpers.js", 2, "parsePath"}}},
        {"app.js", "args.loc|ale;", Rows{{"lib/helpers.js", 3, "locale"}}},
        {"app.js", "helpers.direct('y').reg|ion;", Rows{{"lib/helpers.js", 7, "region"}}},
    };
    testing::expectSites(project, cases);
}

// A folder's index that re-exports its modules one by one
// (`module.exports.tokenService = require('./token.service')`) gives a
// destructured require of the folder those exports, and a configuration
// object's nested literals have their keys.
TEST_F(TSWrittenSourcesTest, AFoldersIndexOfRequiresAndANestedConfigurationLeadToTheirKeys) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/services/index.js", R"(module.exports.authService = require('./auth.service');
module.exports.tokenService = require('./token.service');
)"},
        {"src/services/auth.service.js", "const login = () => 1;\nmodule.exports = { login };\n"},
        {"src/services/token.service.js", "const generateToken = () => 1;\nmodule.exports = {\n  generateToken,\n};\n"},
        {"src/config/config.js", R"(const env = process.env;
module.exports = {
  env: env.NODE_ENV,
  jwt: {
    secret: env.SECRET,
    refreshExpirationDays: 30,
  },
};
)"},
        {"src/Other.ts", "export class Other { tokenService = 1; jwt = 2; refreshExpirationDays = 3; }\n"},
        {"tests/auth.test.js", R"(const config = require('../src/config/config');
const { tokenService, authService } = require('../src/services');
function run() {
  tokenService.generateToken();
  authService.login();
  return config.jwt.refreshExpirationDays;
}
)"},
    });
    const std::vector<SiteCase> cases = {
        {"tests/auth.test.js", "const { tokenSer|vice, authService }",
         Rows{{"src/services/index.js", 2, "tokenService"}}},
        {"tests/auth.test.js", "  tokenSer|vice.generateToken();", Rows{{"src/services/index.js", 2, "tokenService"}}},
        {"tests/auth.test.js", "authSer|vice.login();", Rows{{"src/services/index.js", 1, "authService"}}},
        {"tests/auth.test.js", "config.j|wt.refresh", Rows{{"src/config/config.js", 4, "jwt"}}},
        {"tests/auth.test.js", "config.jwt.refresh|ExpirationDays;",
         Rows{{"src/config/config.js", 6, "refreshExpirationDays"}}},
    };
    testing::expectSites(project, cases);
}

// A component or helper imported from a package the root does not hold,
// directly or through a barrel that exports the package whole, is declared
// at its import, as far as the language can tell without the package; a
// same-named component of the root is the decoy, and a name the barrel
// exports from the root itself still leads there.
TEST_F(TSWrittenSourcesTest, ANameFromAPackageTheRootLacksIsDeclaredAtItsImport) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/testing/test-utils.tsx", R"(export * from '@testing-library/react';
export { render as rtlRender } from './render';
)"},
        {"src/testing/render.ts", "export function render() {}\n"},
        {"src/app/provider.tsx", R"(import { QueryClientProvider } from '@tanstack/react-query';
import { ErrorBoundary } from 'react-error-boundary';
export const AppProvider = () => <ErrorBoundary><QueryClientProvider client={1} /></ErrorBoundary>;
)"},
        {"src/app/root.tsx", "export const ErrorBoundary = () => null;\nexport const within = 1;\n"},
        {"src/app/app.test.tsx", R"(import { screen, within, rtlRender } from '../testing/test-utils';
within(screen.getByRole('x'));
rtlRender();
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/app/provider.tsx", "<Error|Boundary>", Rows{{"src/app/provider.tsx", 2, "ErrorBoundary"}}},
        {"src/app/provider.tsx", "<QueryClient|Provider client",
         Rows{{"src/app/provider.tsx", 1, "QueryClientProvider"}}},
        {"src/app/app.test.tsx", "wi|thin(screen", Rows{{"src/app/app.test.tsx", 1, "within"}}},
        {"src/app/app.test.tsx", "within(scr|een", Rows{{"src/app/app.test.tsx", 1, "screen"}}},
        {"src/app/app.test.tsx", "rtl|Render();", Rows{{"src/testing/render.ts", 1, "render"}}},
    };
    testing::expectSites(project, cases);
}

// An attribute of a component imported from a package the root does not
// hold, directly or through a barrel that exports the package whole, or of
// one the root makes by a call of such a package (`React.forwardRef`), is
// its own declaration: the language cannot read the component's props; a
// component whose props the root declares leads to the prop. A class
// elsewhere with members of the same names is the decoy.
TEST_F(TSWrittenSourcesTest, AnAttributeOfAComponentFromAPackageTheRootLacksIsItsOwnDeclaration) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/ui/card.tsx",
         "export type CardProps = { title: string };\nexport function Card({ title }: CardProps) { return <div />; "
         "}\n"},
        {"src/ui/index.ts", "export * from 'react-router';\nexport * from './card';\n"},
        {"src/ui/button.tsx", R"(import * as React from 'react';
export type ButtonProps = React.ButtonHTMLAttributes<HTMLButtonElement> & {
  icon?: string;
};
export const Button = React.forwardRef<HTMLButtonElement, ButtonProps>(({ icon, ...props }, ref) => <button />);
)"},
        {"src/ui/label.tsx", "export const Label = () => <label />;\n"},
        {"src/other.ts", "export class Other { to = 1; replace = 3; title = 4; fallback = 5; }\n"},
        {"src/app.tsx", R"(import { Card, Link } from './ui';
import { Navigate } from 'react-router';
import { ErrorBoundary } from 'react-error-boundary';
import { Button } from './ui/button';
import { Label } from './ui/label';
export const App = () => <ErrorBoundary fallback={null}><Card title="t" /><Navigate replace /><Link to="/" /></ErrorBoundary>;
export const Form = () => <Button icon="x" size="sm"><Label htmlFor="y" /></Button>;
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/app.tsx", "<Navigate rep|lace", Rows{{"src/app.tsx", 6, "replace"}}},
        {"src/app.tsx", "<ErrorBoundary fall|back", Rows{{"src/app.tsx", 6, "fallback"}}},
        {"src/app.tsx", "<Link t|o=", Rows{{"src/app.tsx", 6, "to"}}},
        // Made by a call of a package the root lacks, even its own props.
        {"src/app.tsx", "<Button ic|on=", Rows{{"src/app.tsx", 7, "icon"}}},
        {"src/app.tsx", "si|ze=\"sm\"", Rows{{"src/app.tsx", 7, "size"}}},
        {"src/app.tsx", "<Card ti|tle", Rows{{"src/ui/card.tsx", 1, "title"}}},
    };
    testing::expectSites(project, cases);
}

// Declarations after an interface or a type of generic call signatures,
// each under its doc comment, are the file's as any others, for a file that
// imports them; the grammar reads the comment's `<` line as type arguments
// of the type above, unless told the line ends it.
TEST_F(TSWrittenSourcesTest, DeclarationsAfterGenericCallSignaturesUnderCommentsAreKept) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/types.ts", R"(export interface Action<T = any> { type: T }

/** @public */
export interface TakePattern<State> {
  <Predicate extends AnyPredicate<State>>(
    predicate: Predicate,
  ): WithoutTimeout<State, Predicate>
  /** With a timeout. */
  <Predicate extends AnyPredicate<State>>(
    predicate: Predicate,
    timeout: number,
  ): WithTimeout<State, Predicate>
  limit: number
}

/** @public */
export interface UnsubscribeOptions {
  cancelActive?: true
}

/** @public */
export type Unsubscribe = (
  unsubscribeOptions?: UnsubscribeOptions,
) => void

/**
 * @public
 * The overloads of adding a listener.
 */
export type AddOverloads<
  Return,
  StateType = unknown,
  ExtraArgument = unknown,
> = {
  /** Accepts a predicate */
  <
    ActionType extends Action,
    PredicateType extends Predicate<
      ActionType,
      StateType
    >,
  >(
    options: {
      actionCreator?: never
      predicate: PredicateType
    } & ExtraArgument,
  ): Return

  /** Accepts an action creator, like `incrementByAmount` */
  <CreatorType extends Creator<any>>(
    options: {
      actionCreator: CreatorType
      predicate?: never
    } & ExtraArgument,
  ): Return

  // 3) an action's type
  <T extends string>(options: { type: T }): Return
  withTypes: () => void
}

export interface After { value: number }
export function afterFn(): After { return { value: 1 }; }
export const afterConst = 1;
)"},
        {"src/use.ts",
         R"(import { afterFn, afterConst, After, AddOverloads, TakePattern, UnsubscribeOptions } from './types';
const a: After = afterFn();
a.value;
const b = { after: afterConst };
let c: AddOverloads<number>;
c.withTypes();
let d: TakePattern<number>;
d.limit;
let e: UnsubscribeOptions;
e.cancelActive;
)"},
    });
    const std::vector<SiteCase> cases = {
        {"src/use.ts", "d.li|mit;", Rows{{"src/types.ts", 13, "limit"}}},
        {"src/use.ts", "let e: Unsub|scribeOptions", Rows{{"src/types.ts", 17, "UnsubscribeOptions"}}},
        {"src/use.ts", "e.cancel|Active;", Rows{{"src/types.ts", 18, "cancelActive"}}},
        {"src/use.ts", "let c: AddOver|loads<number>", Rows{{"src/types.ts", 30, "AddOverloads"}}},
        {"src/use.ts", "c.with|Types();", Rows{{"src/types.ts", 59, "withTypes"}}},
        {"src/use.ts", "const a: Af|ter =", Rows{{"src/types.ts", 62, "After"}}},
        {"src/use.ts", "a.val|ue;", Rows{{"src/types.ts", 62, "value"}}},
        {"src/use.ts", "afte|rFn, afterConst", Rows{{"src/types.ts", 63, "afterFn"}}},
        {"src/use.ts", "after: afte|rConst", Rows{{"src/types.ts", 64, "afterConst"}}},
    };
    testing::expectSites(project, cases);
}

// The properties a JSDoc `@typedef` lists, optional (`[size]`), with a
// default (`[depth=3]`), in the short form (`@prop`) and nested
// (`nested.inner`), are the members of a value typed by it.
TEST_F(TSWrittenSourcesTest, ATypedefsPropertiesAreTheMembersOfWhatItTypes) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"lib/doc.js", R"(/**
 * @typedef {Object} Options
 * @property {string} name - the name
 * @property {number} [size] optional
 * @property {number} [depth=3] with default
 * @prop {boolean} flag short form
 * @property {Object} nested
 * @property {string} nested.inner
 */

/** @param {Options} opts */
function use(opts) {
  opts.name; opts.size; opts.depth; opts.flag; opts.nested.inner;
}
/** @type {Options} */
const given = { name: 'x' };
given.name;
module.exports = { use };
)"},
        {"src/Other.ts", "export class Other { name = 1; size = 2; depth = 3; flag = 4; nested = 5; inner = 6; }\n"},
    });
    const std::vector<SiteCase> cases = {
        {"lib/doc.js", "opts.na|me;", Rows{{"lib/doc.js", 3, "name"}}},
        {"lib/doc.js", "opts.si|ze;", Rows{{"lib/doc.js", 4, "size"}}},
        {"lib/doc.js", "opts.dep|th;", Rows{{"lib/doc.js", 5, "depth"}}},
        {"lib/doc.js", "opts.fl|ag;", Rows{{"lib/doc.js", 6, "flag"}}},
        {"lib/doc.js", "opts.nest|ed.inner", Rows{{"lib/doc.js", 7, "nested"}}},
        {"lib/doc.js", "opts.nested.inn|er", Rows{{"lib/doc.js", 8, "inner"}}},
        {"lib/doc.js", "given.na|me;", Rows{{"lib/doc.js", 3, "name"}}},
    };
    testing::expectSites(project, cases);
}

// A member of a required module read as a value, not called, is the key or
// assignment that exports it; called, a key that names a required module
// leads to the function that module exports, any other key is still the
// key. A shorthand key is a key like the others unless the object holds
// nothing else, and `exports.x = f` stands for `f` either way.
TEST_F(TSWrittenSourcesTest, AModulesMemberReadAsAValueIsTheKeyThatExportsIt) {
    testing::TempDir root;
    const testing::SourceProject::Files files = {
        {"lib/parse.js", "module.exports = function (str) {\n    return str;\n};\n"},
        {"lib/helpers.js", R"(function local(a) { return a; }
function short(a) { return a; }
module.exports = {
    parse: require('./parse'),
    local: local,
    short,
    inline: function () {},
    method() {},
    value: 42
};
)"},
        {"lib/named.js", R"(function fn(a) { return a; }
exports.fn = fn;
exports.req = require('./parse');
module.exports.expr = function () {};
)"},
        {"lib/index.js", "var parse = require('./parse');\nmodule.exports = {\n    parse: parse\n};\n"},
        // Keys whose values are a literal's constant or a class are still the keys.
        {"lib/conf.js", R"(const config = { port: 1 }
class Store { get () {} }
module.exports = {
  config: config,
  Store: Store,
  name: 'x'
}
)"},
        {"package.json", R"({ "name": "q", "main": "lib/index.js" })"},
        {"src/Other.ts",
         "export class Other { parse() {} local() {} short() {} inline() {} value = 1; req() {} config = 2; port = 3; "
         "}\n"},
        {"test/use.js", R"(var h = require('../lib/helpers');
var n = require('../lib/named');
var q = require('../');
h.parse.bind(null);
h.local.bind(null);
h.short.bind(null);
h.inline.bind(null);
h.method.bind(null);
h.value.toString();
h.local('x');
h.short('x');
h.method();
n.fn.bind(null);
n.req.bind(null);
n.expr.bind(null);
n.fn(1);
q.parse.bind(null);
q.parse('a');
var p = q.parse;
const conf = require('../lib/conf');
conf.config.port;
new conf.Store();
)"},
    };
    // The package's main is read from its folder.
    testing::writeFiles(root.path(), files);
    const testing::SourceProject project(files, root.path().string());
    const auto helpers = [](std::int64_t line, const char* name) { return Rows{{"lib/helpers.js", line, name}}; };
    const Rows parsed{{"lib/parse.js", 1, "(default)"}};
    const std::vector<SiteCase> cases = {
        {"test/use.js", "h.pa|rse.bind", helpers(4, "parse")},
        {"test/use.js", "h.lo|cal.bind", helpers(5, "local")},
        {"test/use.js", "h.sh|ort.bind", helpers(6, "short")},
        {"test/use.js", "h.inl|ine.bind", helpers(7, "inline")},
        {"test/use.js", "h.met|hod.bind", helpers(8, "method")},
        {"test/use.js", "h.val|ue.toString", helpers(9, "value")},
        {"test/use.js", "h.lo|cal('x')", helpers(5, "local")},
        {"test/use.js", "h.sh|ort('x')", helpers(6, "short")},
        {"test/use.js", "h.met|hod();", helpers(8, "method")},
        {"test/use.js", "n.f|n.bind", Rows{{"lib/named.js", 1, "fn"}}},
        {"test/use.js", "n.r|eq.bind", Rows{{"lib/named.js", 3, "req"}}},
        {"test/use.js", "n.ex|pr.bind", Rows{{"lib/named.js", 4, "expr"}}},
        {"test/use.js", "n.f|n(1)", Rows{{"lib/named.js", 1, "fn"}}},
        {"test/use.js", "q.pa|rse.bind", Rows{{"lib/index.js", 3, "parse"}}},
        {"test/use.js", "q.pa|rse('a')", parsed},
        {"test/use.js", "var p = q.pa|rse;", Rows{{"lib/index.js", 3, "parse"}}},
        {"test/use.js", "conf.con|fig.port", Rows{{"lib/conf.js", 4, "config"}}},
        {"test/use.js", "conf.config.po|rt", Rows{{"lib/conf.js", 1, "port"}}},
        {"test/use.js", "new conf.St|ore()", Rows{{"lib/conf.js", 5, "Store"}}},
    };
    testing::expectSites(project, cases);
}

// A function a module exports whole has the members its file assigns to it
// (`f.levels = ...`), each at its assignment, whatever value it assigns. Once
// the module also assigns members of `module.exports` itself, the language
// merges the two, and a call of the function through its require binding is
// shown at the first member assigned to the function.
TEST_F(TSWrittenSourcesTest, AnExportedFunctionsAssignedMembersAreItsOwn) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"both.js", R"('use strict'
module.exports = pino

const serializers = { err () {} }

function pino (opts) {
  return opts
}

pino.levels = { values: {} }
pino.stdSerializers = serializers
pino.version = '1'

module.exports.default = pino
module.exports.pino = pino
)"},
        {"expando.js", R"(const stdSerializers = { err () {} }
function plain (opts) {
  return opts
}
plain.levels = { values: {} }
plain.stdSerializers = stdSerializers
module.exports = plain
)"},
        {"named.js", "module.exports = bare\nfunction bare (opts) {\n  return opts\n}\nmodule.exports.bare = bare\n"},
        {"src/Other.ts", "export class Other { stdSerializers = 1; levels = 2; version = 3; err() {} }\n"},
        {"test/use.js", R"(const pino = require('../both')
const plain = require('../expando')
const bare = require('../named')
pino({})
pino.stdSerializers.err()
pino.levels.values
pino.version
plain({})
plain.stdSerializers.err()
plain.levels
bare({})
bare.bare({})
)"},
    });
    const auto both = [](std::int64_t line, const char* name) { return Rows{{"both.js", line, name}}; };
    const auto expando = [](std::int64_t line, const char* name) { return Rows{{"expando.js", line, name}}; };
    const std::vector<SiteCase> cases = {
        {"test/use.js", "pi|no({})", both(10, "(default)")},
        {"test/use.js", "pino.stdSer|ializers.err()", both(11, "stdSerializers")},
        {"test/use.js", "pino.lev|els.values", both(10, "levels")},
        {"test/use.js", "pino.vers|ion", both(12, "version")},
        {"test/use.js", "pla|in({})", expando(2, "plain")},
        {"test/use.js", "plain.stdSer|ializers.err()", expando(6, "stdSerializers")},
        {"test/use.js", "plain.lev|els", expando(5, "levels")},
        {"test/use.js", "\nba|re({})", Rows{{"named.js", 2, "bare"}}},
        {"test/use.js", "bare.ba|re({})", Rows{{"named.js", 2, "bare"}}},
    };
    testing::expectSites(project, cases);
}

// A callback given to an array's own method takes the element type the
// array's doc comment gives it (`T[]` or `Array<T>`, on a variable or on the
// `this.x = ...` of its class), as the file's own bindings name it: a class
// required from a module beside it, not a same-named declaration of the
// package's declaration file.
TEST_F(TSWrittenSourcesTest, AnArraysCallbackTakesTheElementItsDocCommentGives) {
    testing::TempDir root;
    const testing::SourceProject::Files files = {
        {"package.json", R"({ "name": "cmd", "main": "./index.js", "types": "typings/index.d.ts" })"},
        {"index.js", "const { Command } = require('./lib/command.js');\nexports.Command = Command;\n"},
        {"lib/option.js", R"(class Option {
  constructor(flags) {
    this.negate = false;
    this.flags = flags;
  }
  name() { return this.flags; }
}
exports.Option = Option;
)"},
        {"lib/command.js", R"(const { Option } = require('./option.js');

class Command {
  constructor() {
    /** @type {Option[]} */
    this.options = [];
    /** @type {Array<Option>} */
    this.spare = [];
  }

  find() {
    const found = this.options.find((target) => target.negate);
    this.spare.forEach((each) => each.name());
    return found;
  }
}

/** @type {Option[]} */
const all = [];
all.filter((one) => one.negate);
exports.Command = Command;
)"},
        {"typings/index.d.ts", R"(export class Option {
  negate: boolean;
  flags: string;
  name(): string;
}
export class Command {
  options: readonly Option[];
  first: Option;
}
)"},
    };
    testing::writeFiles(root.path(), files);
    const testing::SourceProject project(files, root.path().string());
    const std::vector<SiteCase> cases = {
        {"lib/command.js", "(target) => target.neg|ate", Rows{{"lib/option.js", 3, "negate"}}},
        {"lib/command.js", "(each) => each.na|me()", Rows{{"lib/option.js", 6, "name"}}},
        {"lib/command.js", "(one) => one.neg|ate", Rows{{"lib/option.js", 3, "negate"}}},
    };
    testing::expectSites(project, cases);
}

}  // namespace
}  // namespace tolvan
