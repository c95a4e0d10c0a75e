#include "TolvanSymbols/lang/typescript/TSPackages.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

void writePackageFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A workspace of one scope: packages found by "workspaces" and by
// pnpm-workspace.yaml, one importing itself by its own name, and a package
// installed under node_modules that is never the answer.
TEST(TSPackages, BareSpecifiersOfPackagesInsideTheRoot) {
    const testing::TempDir root;
    const auto write = [&root](const char* path, std::string_view text) { writePackageFile(root / path, text); };
    write("package.json", R"({"name": "monorepo", "private": true, "workspaces": ["packages/*"]})");
    write("pnpm-workspace.yaml", "packages:\n  - 'tools/**'\n  - \"!tools/skip\"\nother: 1\n");
    write("packages/core/package.json", R"({"name": "@s/core", "exports": {
        "./package.json": "./package.json",
        ".": {"@s/source": "./src/index.ts", "types": "./dist/index.d.ts", "import": "./dist/index.js"},
        "./util/*": {"types": "./dist/util/*.d.ts", "default": "./dist/util/*.js"},
        "./util/internal/*": null}})");
    write("packages/core/dist/index.d.ts", "export {};\n");
    write("packages/core/dist/index.d.ts.map", R"({"version": 3, "sources": ["../src/index.ts"]})");
    write("packages/core/src/index.ts", "export const a = 1;\n");
    write("packages/core/dist/util/text.d.ts", "export {};\n");
    write("packages/app/package.json", R"({"name": "@s/app", "main": "lib/main.js"})");
    write("packages/app/lib/main.ts", "export const b = 1;\n");
    write("packages/app/lib/extra/index.ts", "export const c = 1;\n");
    write("packages/lib/package.json",
          R"({"name": "mylib", "exports": {"./v4": "./src/v4/index.ts", "./v4/*": "./src/v4/*.ts"}})");
    write("packages/lib/src/v4/index.ts", "export const v = 4;\n");
    write("packages/lib/src/v4/core.ts", "export const core = 4;\n");
    write("packages/lib/tests/a.test.ts", "import * as lib from 'mylib/v4';\n");
    write("tools/deep/gen/package.json", R"({"name": "@s/gen", "types": "types.d.ts"})");
    write("tools/deep/gen/types.d.ts", "export {};\n");
    write("tools/skip/package.json", R"({"name": "@s/skip"})");
    write("node_modules/@s/installed/package.json", R"({"name": "@s/installed", "main": "index.js"})");
    write("node_modules/@s/installed/index.js", "exports.x = 1;\n");

    const struct {
        const char* importer;
        const char* specifier;
        std::optional<std::string> file;
    } cases[] = {
        // conditions in order, the types first, and the declaration map's source
        {"packages/app/lib/main.ts", "@s/core", "packages/core/src/index.ts"},
        // a subpath pattern; a pattern mapped to null exports nothing
        {"packages/app/lib/main.ts", "@s/core/util/text", "packages/core/dist/util/text.d.ts"},
        {"packages/app/lib/main.ts", "@s/core/util/internal/x", std::nullopt},
        {"packages/app/lib/main.ts", "@s/core/src/index", std::nullopt},  // exports hide the rest
        // "main" naming the JavaScript file of a TypeScript source; a subpath without exports
        {"packages/core/src/index.ts", "@s/app", "packages/app/lib/main.ts"},
        {"packages/core/src/index.ts", "@s/app/lib/extra", "packages/app/lib/extra/index.ts"},
        // a package importing itself by its own name
        {"packages/lib/tests/a.test.ts", "mylib/v4", "packages/lib/src/v4/index.ts"},
        {"packages/lib/tests/a.test.ts", "mylib/v4/core", "packages/lib/src/v4/core.ts"},
        // pnpm's folders at any depth, never a negated one
        {"packages/app/lib/main.ts", "@s/gen", "tools/deep/gen/types.d.ts"},
        {"packages/app/lib/main.ts", "@s/skip", std::nullopt},
        // the workspace root itself, but never node_modules, relative paths or builtins
        {"packages/app/lib/main.ts", "@s/installed", std::nullopt},
        {"packages/app/lib/main.ts", "./main", std::nullopt},
        {"packages/app/lib/main.ts", "node:fs", std::nullopt},
        {"packages/app/lib/main.ts", "react", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.importer) + " " + c.specifier);
        EXPECT_EQ(TSPackages::resolve(root.path().string(), c.importer, c.specifier), c.file);
    }
}

// The importer's config may add conditions (compilerOptions.customConditions,
// also through "extends"); the first key of "exports" that is one of them or
// one of TypeScript's own wins, and a config of no conditions keeps its own.
TEST(TSPackages, CustomConditionsOfTheImportersConfigChooseTheExport) {
    const testing::TempDir root;
    const auto write = [&root](const char* path, std::string_view text) { writePackageFile(root / path, text); };
    write("package.json", R"({"name": "monorepo", "private": true, "workspaces": ["packages/*"]})");
    write("packages/lib/package.json", R"({"name": "@c/lib", "exports": {
        ".": {"@c/source": "./src/index.ts", "types": "./dist/index.d.ts"},
        "./*": {"@c/source": "./src/*.ts", "default": "./dist/*.js"}}})");
    write("packages/lib/src/index.ts", "export const a = 1;\n");
    write("packages/lib/src/more.ts", "export const m = 1;\n");
    write("packages/lib/dist/index.d.ts", "export {};\n");
    write("packages/lib/dist/more.js", "exports.m = 1;\n");
    write("tsconfig.base.json", R"({"compilerOptions": {"customConditions": ["@c/source"]}})");
    write("packages/app/tsconfig.json", R"({"extends": "../../tsconfig.base.json"})");
    write("packages/aliased/tsconfig.json", R"({"extends": "../../tsconfig.base.json",
        "compilerOptions": {"paths": {"~/*": ["./*"]}}})");
    write("packages/plain/tsconfig.json", R"({"compilerOptions": {"customConditions": []}})");
    const struct {
        const char* importer;
        const char* specifier;
        std::optional<std::string> file;
    } cases[] = {
        {"packages/app/main.ts", "@c/lib", "packages/lib/src/index.ts"},
        {"packages/app/main.ts", "@c/lib/more", "packages/lib/src/more.ts"},
        {"packages/aliased/main.ts", "@c/lib", "packages/lib/src/index.ts"},
        {"packages/plain/main.ts", "@c/lib", "packages/lib/dist/index.d.ts"},
        {"packages/plain/main.ts", "@c/lib/more", "packages/lib/dist/more.js"},
        {"other/main.ts", "@c/lib", "packages/lib/dist/index.d.ts"},  // no config
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.importer) + " " + c.specifier);
        EXPECT_EQ(TSPackages::resolve(root.path().string(), c.importer, c.specifier), c.file);
    }
}

// A required folder loads as the language reads it: its package.json types
// or typings, else its main (with the extension completed), else its index
// file; never outside the root.
TEST(TSPackages, AFolderLoadsItsMainElseItsIndex) {
    const testing::TempDir root;
    const auto write = [&root](const char* path, std::string_view text) { writePackageFile(root / path, text); };
    write("package.json", R"({"name": "app", "main": "./lib/app"})");
    write("lib/app.js", "module.exports = 1;\n");
    write("plugins/index.js", "exports.x = 1;\n");
    write("broken/package.json", R"({"main": "missing.js"})");
    write("broken/index.js", "exports.y = 1;\n");
    write("empty/readme.md", "nothing\n");
    write("typed/package.json", R"({"main": "main.js", "types": "types/main.d.ts"})");
    write("typed/main.js", "exports.t = 1;\n");
    write("typed/types/main.d.ts", "export declare const t: number;\n");
    write("typings/package.json", R"({"main": "main.js", "typings": "missing.d.ts"})");
    write("typings/main.js", "exports.u = 1;\n");
    const struct {
        const char* folder;
        std::optional<std::string> file;
    } cases[] = {
        {"", "lib/app.js"},
        {"plugins", "plugins/index.js"},
        {"broken", "broken/index.js"},  // a main that names no file
        {"empty", std::nullopt},
        // the declarations the manifest names come first, as the language reads them
        {"typed", "typed/types/main.d.ts"},
        {"typings", "typings/main.js"},  // types that name no file
        {"..", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(TSPackages::folderMain(root.path().string(), c.folder), c.file);
    }
}

}  // namespace
}  // namespace tolvan
