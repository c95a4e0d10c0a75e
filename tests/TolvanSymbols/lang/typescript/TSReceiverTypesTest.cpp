#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/TolvanSymbols/BuiltGrammars.h"
#include "tests/TolvanSymbols/lang/SourceProject.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

class TSReceiverTypesTest : public ::testing::Test {
protected:
    testing::RegisteredGrammars grammars{"typescript", "tsx", "javascript"};
};

// One site and the first answer go to definition must give there.
struct FirstCase {
    const char* path;
    const char* site;
    Definition first;
};

void expectFirst(const testing::SourceProject& project, const std::vector<FirstCase>& cases) {
    for (const FirstCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.site);
        const auto rows = project.definitionsAt(c.path, c.site);
        EXPECT_EQ((rows && !rows->empty() ? rows->front() : Definition{"(none)", 0, ""}), c.first);
    }
}

// When the receiver's type is known, its own members and its bases' come
// first, before any other declaration of the same name.
TEST_F(TSReceiverTypesTest, TheReceiversOwnTypeAndItsBasesComeFirst) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/emitter.ts", R"(export class Emitter {
  on(event: string): this { return this; }
}
)"},
        {"src/listener.ts", R"(export interface Listener {
  on(event: string): void;
}
)"},
        {"src/server.ts", R"(import { Emitter } from './emitter';
import { Listener } from './listener';
export class Server extends Emitter implements Listener {
  listen(): void {}
}
export class Base {
  run(): void {}
  static make(): Base { return new Base(); }
}
export class Child extends Base {
  run(): void {}
}
)"},
        {"src/use.ts", R"(import { Server, Child, Base } from './server';
export function use(s: Server, b: Base) {
  s.on('x');
  const c = new Child();
  c.run();
  new Child().run();
  b.run();
}
)"},
        // A receiver typed by an interface that a declaration file declares.
        {"types/options.d.ts", R"(export interface Options {
  name: string;
  verbose?: boolean;
}
)"},
        {"src/config.ts", R"(export interface Config {
  name: string;
}
export interface Entry {
  name: string;
}
)"},
        {"src/cli.ts", R"(import type { Options } from '../types/options';
export function cli(opts: Options) {
  return opts.name;
}
)"},
        {"src/context.ts", R"(export class Context {
  json(value: unknown): Response { return new Response(); }
}
)"},
        {"src/types.ts", R"(import { Context } from './context';
export type Handler = (c: Context) => Response;
export class Middleware {
  use(name: string, ...handlers: Handler[]): void {}
}
export interface HandlerInterface {
  (path: string, ...handlers: Handler[]): HonoBase;
}
import { HonoBase } from './hono-base';
)"},
        {"src/hono-base.ts", R"(import { HandlerInterface } from './types';
export class HonoBase {
  get!: HandlerInterface;
  post!: HandlerInterface;
}
)"},
        {"src/hono.ts", R"(import { HonoBase } from './hono-base';
export class Hono extends HonoBase {}
)"},
        {"src/router.ts", R"(export class Router {
  get(path: string): void {}
}
export class Body {
  json(): unknown { return null; }
}
)"},
        {"src/app.ts", R"(import { Hono } from './hono';
import { Middleware } from './types';
const app = new Hono();
new Middleware().use('m', (m) => m.json(2), (n) => n.json(3));
app.get('/', (c) => c.json({ ok: true }));
app.post('/x', (ctx) => {
  return ctx.json(1);
});
export default app;
)"},
    });
    const std::vector<FirstCase> cases = {
        // Inherited through extends before the implemented interface's member.
        {"src/use.ts", "s.o|n('x')", {"src/emitter.ts", 2, "on"}},
        // The subclass's override when the instance is of the subclass.
        {"src/use.ts", "c.r|un();", {"src/server.ts", 11, "run"}},
        {"src/use.ts", "new Child().r|un()", {"src/server.ts", 11, "run"}},
        {"src/use.ts", "b.r|un();", {"src/server.ts", 7, "run"}},
        {"src/cli.ts", "opts.na|me", {"types/options.d.ts", 2, "name"}},
        // A property declared with a definite assignment in a base class.
        {"src/app.ts", "app.g|et('/'", {"src/hono-base.ts", 3, "get"}},
        {"src/app.ts", "app.po|st('/x'", {"src/hono-base.ts", 4, "post"}},
        // A callback's parameter typed by the callee's declared callback
        // type, through the call signature of the property's interface.
        {"src/app.ts", "c.js|on({ ok", {"src/context.ts", 2, "json"}},
        {"src/app.ts", "ctx.js|on(1)", {"src/context.ts", 2, "json"}},
        {"src/app.ts", "m.js|on(2)", {"src/context.ts", 2, "json"}},
        {"src/app.ts", "n.js|on(3)", {"src/context.ts", 2, "json"}},
    };
    expectFirst(project, cases);
}

// A parameter property is a member of its class, whatever modifiers it has.
TEST_F(TSReceiverTypesTest, ParameterPropertiesAreMembersOfTheirClass) {
    const testing::SourceProject project(testing::SourceProject::Files{
        {"src/item.ts", R"(export class Item {
  constructor(
    public readonly name: string,
    private readonly size: number,
    protected owner: string,
    readonly tag: string,
    public override kind: string,
    plain: string,
  ) {}
  show() { return this.size + this.owner; }
}
)"},
        {"src/other.ts", R"(export class Other {
  name = '';
  tag = '';
  plain = '';
}
)"},
        {"src/use.ts", R"(import { Item } from './item';
export function use(item: Item) {
  item.name;
  item.tag;
  item.kind;
  item.plain;
}
)"},
    });
    const std::vector<FirstCase> cases = {
        {"src/use.ts", "item.na|me;", {"src/item.ts", 3, "name"}},
        {"src/use.ts", "item.ta|g;", {"src/item.ts", 6, "tag"}},
        {"src/use.ts", "item.ki|nd;", {"src/item.ts", 7, "kind"}},
        {"src/item.ts", "this.si|ze", {"src/item.ts", 4, "size"}},
        {"src/item.ts", "this.ow|ner", {"src/item.ts", 5, "owner"}},
    };
    expectFirst(project, cases);
    // A constructor parameter without a modifier is no member.
    const auto plain = project.definitionsAt("src/use.ts", "item.pla|in;");
    EXPECT_TRUE(!plain || plain->empty() || plain->front().path != "src/item.ts");
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A declared return type that names a class through an aliased re-export
// of a barrel reached through a tsconfig paths alias types the local.
TEST_F(TSReceiverTypesTest, AReturnTypeNamedThroughAnAliasedReexportTypesTheLocal) {
    const testing::TempDir root;
    writeFile(root / "tsconfig.json", R"({"compilerOptions": {"baseUrl": ".", "paths": {"@/*": ["src/*"]}}})");
    const testing::SourceProject project(
        testing::SourceProject::Files{
            {"src/models/project.ts", R"(export class Project {
  save(): void {}
}
)"},
            {"src/models/index.ts", R"(export { Project as ProjectModel } from './project';
)"},
            {"src/models/local.ts", R"(import { Project } from './project';
export { Project as LocalProject };
)"},
            {"src/other.ts", R"(export class Draft {
  save(): void {}
}
)"},
            {"src/service.ts", R"(import { ProjectModel } from '@/models';
import { LocalProject } from '@/models/local';
export class Service {
  load(): ProjectModel { return null!; }
  local(): LocalProject { return null!; }
}
)"},
            {"src/app.ts", R"(import { Service } from './service';
export function main(service: Service) {
  const project = service.load();
  project.save();
  const other = service.local();
  other.save();
}
)"},
        },
        root.path().string());
    const std::vector<FirstCase> cases = {
        {"src/app.ts", "project.sa|ve()", {"src/models/project.ts", 2, "save"}},
        {"src/app.ts", "other.sa|ve()", {"src/models/project.ts", 2, "save"}},
    };
    expectFirst(project, cases);
}

}  // namespace
}  // namespace tolvan
