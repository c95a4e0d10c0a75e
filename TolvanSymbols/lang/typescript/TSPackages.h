#pragma once
// Bare import specifiers that name a package inside the root: a workspace
// package ("workspaces" of the root's package.json, or pnpm-workspace.yaml),
// the root's own package, or the package holding the importing file, which
// may import itself by its own name. The specifier is resolved as
// TypeScript's own module resolution does: "exports" with its conditions and
// subpath patterns, else "types", "typings" or "main", else the subpath as a
// path of the package's folder; a declaration file with a declaration map
// stands for the source file the map names. node_modules is never looked
// into: packages installed there are not the project's code. Manifests and
// maps are read from disk and kept per file and modification date in a
// process-wide cache behind its own lock; thread-safe.

#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

namespace TSPackages {

// The root-relative file that `specifier`, imported in the root-relative file
// `importer`, names; none when it names no package inside `root` (an absolute
// folder) or the package does not export it.
std::optional<std::string> resolve(const std::string& root, std::string_view importer, std::string_view specifier);

// The root-relative file a require of the root-relative `folder` loads, as
// the language's own resolution reads a folder: its package.json "types" or
// "typings", else "main", else its index file; none when the folder has
// none of them inside `root`.
std::optional<std::string> folderMain(const std::string& root, const std::string& folder);

// The TypeScript file or declaration file that stands for the module path
// `module` (root-relative, without an extension) where one lies beside its
// JavaScript file: the language's own resolution prefers them, so a
// JavaScript module with a declaration file is typed by it.
std::optional<std::string> typedModule(const std::string& root, const std::string& module);

}  // namespace TSPackages
}  // namespace tolvan
