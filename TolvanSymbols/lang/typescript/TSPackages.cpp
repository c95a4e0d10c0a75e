/*
 * Resolves imports by package name to files inside the root, for the root's own package and its
 * workspace packages. resolve splits the specifier into package name and subpath, gets the
 * package's folder from RootPackagesCache, reads a target from the manifest's "exports" or older
 * fields, and has existingFile turn that into a file on disk. folderMain and typedModule answer
 * for folders and module paths directly, without the package list. Two process-wide caches, each
 * under its own mutex, are checked against file dates on each use, and the disk is read with those
 * mutexes released. Paths are root-relative with "/" between parts, and an empty folder means the
 * root.
 */
#include "TolvanSymbols/lang/typescript/TSPackages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "TolvanSymbols/lang/typescript/TSDeclarationMaps.h"
#include "TolvanSymbols/lang/typescript/TSPaths.h"

namespace tolvan::TSPackages {
namespace {

namespace fs = std::filesystem;
// Key order matters in "exports": the first condition that applies wins.
using Manifest = nlohmann::ordered_json;
using FileTime = std::optional<fs::file_time_type>;

// The conditions TypeScript resolves a package's exports with, for imports
// and requires alike, with those the importer's config adds; any other
// condition is passed over.
constexpr std::string_view kConditions[] = {"types", "import", "require", "node", "default"};
// How TypeScript completes a path without an extension, or one whose
// JavaScript file stands for its source or declarations.
constexpr std::string_view kCompletions[] = {".ts",    ".tsx", ".d.ts", ".mts", ".cts", ".d.mts",
                                             ".d.cts", ".js",  ".jsx",  ".mjs", ".cjs"};
constexpr int kMaxWorkspaceDepth = 4;

// A missing file gives none, and none equals none, so a file that stays absent counts as unchanged
// when the caches compare dates.
FileTime modified(const fs::path& file) {
    std::error_code error;
    const auto time = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    return time;
}

bool isFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error);
}

// Binary mode keeps the bytes as they are on every platform, which is why pnpmGlobs has to drop
// "\r" itself.
std::optional<std::string> wholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Looks for ".." at the start only, so inner ".." parts have to be folded before the path gets
// here.
bool insideRoot(std::string_view relative) {
    return !relative.starts_with("..") && relative.find("node_modules") == std::string_view::npos;
}

// For the root package `folder` is empty and the text passed on begins with "/". The result is
// later appended to the root path, where a leading slash would replace the root, so normalize has
// to give it back without one.
std::string joined(std::string_view folder, std::string_view path) {
    return TSPaths::normalize(std::string(folder) + "/" + std::string(path));
}

// "a/b/c.ts" gives "a/b" and "c.ts" gives "", so repeated calls climb to the root and stay there.
std::string folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Parsed JSON files (manifests, declaration maps) by absolute path, each
// read again when its date changes.
class JsonFiles {
public:
    static JsonFiles& shared() {
        // Created on first use and never deleted, so it stays valid while other static objects are
        // destroyed at exit.
        static JsonFiles* files = new JsonFiles();
        return *files;
    }

    std::shared_ptr<const Manifest> read(const fs::path& file) {
        // The date is taken before the content. If the file is written in between, the older date
        // is stored with the newer content, and the next read merely parses it again.
        const FileTime time = modified(file);
        if (!time) return nullptr;
        const std::string key = file.string();
        {
            // The lock covers the lookup alone, so a slow read doesn't hold up other threads. Two
            // threads may then parse the same file at once, and the later one replaces the entry.
            const std::lock_guard lock(mutex_);
            if (const auto it = files_.find(key); it != files_.end() && it->second.first == time)
                return it->second.second;
        }
        std::shared_ptr<const Manifest> parsed;
        if (const auto bytes = wholeFile(file)) {
            // With exceptions turned off, broken JSON gives a discarded value. That, like JSON
            // that isn't an object, leaves `parsed` null.
            Manifest json = Manifest::parse(*bytes, nullptr, false);
            if (!json.is_discarded() && json.is_object()) parsed = std::make_shared<const Manifest>(std::move(json));
        }
        const std::lock_guard lock(mutex_);
        // A null result is stored too, so a broken file isn't parsed again until its date changes.
        // Callers share ownership of the manifest they got, which therefore outlives a replaced
        // entry.
        files_[key] = {time, parsed};
        return parsed;
    }

private:
    std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, std::pair<FileTime, std::shared_ptr<const Manifest>>> files_;
};

std::optional<std::string> manifestName(const fs::path& root, const std::string& folder) {
    const auto manifest = JsonFiles::shared().read(root / folder / "package.json");
    if (!manifest) return std::nullopt;
    const auto name = manifest->find("name");
    if (name == manifest->end() || !name->is_string()) return std::nullopt;
    return name->get<std::string>();
}

// The folder globs of pnpm-workspace.yaml's "packages:" list; only that
// list is read, as plain "- item" lines.
std::vector<std::string> pnpmGlobs(const fs::path& file) {
    std::vector<std::string> globs;
    const auto bytes = wholeFile(file);
    if (!bytes) return globs;
    std::istringstream lines(*bytes);
    bool inList = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("packages:")) {
            inList = true;
            continue;
        }
        if (!inList) continue;
        const std::size_t dash = line.find_first_not_of(' ');
        if (dash == std::string::npos || line[dash] == '#') continue;
        if (dash == 0) break;  // the next top-level key
        if (line[dash] != '-') continue;
        std::string item = line.substr(dash + 1);
        item.erase(0, item.find_first_not_of(' '));
        if (const std::size_t hash = item.find(" #"); hash != std::string::npos) item.resize(hash);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        if (item.size() >= 2 && (item.front() == '\'' || item.front() == '"') && item.back() == item.front())
            item = item.substr(1, item.size() - 2);
        if (!item.empty()) globs.push_back(item);
    }
    return globs;
}

// Root-relative folders matching a workspace glob: literal parts, "*" for
// one folder, "**" for any depth (bounded); never node_modules nor a negation.
void expandGlob(const fs::path& root, const std::vector<std::string>& parts, std::size_t at, const std::string& folder,
                int depth, std::vector<std::string>& out) {
    // All parts are matched, and the folder counts only if it holds a package.json. A glob of "."
    // has no parts at all and so stands for the root itself.
    if (at == parts.size()) {
        if (isFile(root / folder / "package.json")) out.push_back(folder);
        return;
    }
    const std::string& part = parts[at];
    // Leaves out the slash below the root, because a name starting with "/" would replace the root
    // when appended to it.
    const auto child = [&folder](const std::string& name) { return folder.empty() ? name : folder + "/" + name; };
    // A literal part is taken without looking at the disk and without using up depth; the
    // package.json test at the end drops paths that don't exist.
    if (part != "*" && part != "**" && part.find('*') == std::string::npos) {
        expandGlob(root, parts, at + 1, child(part), depth, out);
        return;
    }
    if (part == "**") expandGlob(root, parts, at + 1, folder, depth, out);
    if (depth >= kMaxWorkspaceDepth) return;
    std::error_code error;
    std::vector<std::string> names;
    // Links to folders are skipped, which keeps the walk from running in circles. A folder that
    // can't be opened gives no names, and an error midway ends the listing with those found so
    // far.
    for (fs::directory_iterator it(root / folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (!it->is_directory(kindError) || it->is_symlink(kindError)) continue;
        const std::string name = it->path().filename().string();
        if (name == "node_modules" || name.starts_with(".")) continue;
        names.push_back(name);
    }
    // Directory order isn't defined, and the first folder found for a package name wins later on,
    // so sorting keeps the outcome the same from run to run.
    std::sort(names.begin(), names.end());
    // The part is split at its star: "lib-*-x" takes names that start with "lib-" and end with
    // "-x". The size test keeps the two from overlapping, so "a*a" takes "aa" but not "a".
    const std::size_t star = part.find('*');
    for (const std::string& name : names) {
        if (part == "**") {
            expandGlob(root, parts, at, child(name), depth + 1, out);
        } else if (name.starts_with(part.substr(0, star)) && name.size() >= part.size() - 1 &&
                   name.ends_with(part.substr(star + 1))) {
            expandGlob(root, parts, at + 1, child(name), depth + 1, out);
        }
    }
}

std::vector<std::string> listWorkspaceFolders(const fs::path& root) {
    std::vector<std::string> globs;
    if (const auto manifest = JsonFiles::shared().read(root / "package.json")) {
        auto workspaces = manifest->find("workspaces");
        if (workspaces != manifest->end() && workspaces->is_object()) {
            const auto packages = workspaces->find("packages");
            workspaces = packages != workspaces->end() ? packages : manifest->end();
        }
        if (workspaces != manifest->end() && workspaces->is_array())
            for (const auto& glob : *workspaces)
                if (glob.is_string()) globs.push_back(glob.get<std::string>());
    }
    // The pnpm list is added to the manifest's own, not used in its place.
    for (const std::string& glob : pnpmGlobs(root / "pnpm-workspace.yaml")) globs.push_back(glob);

    std::vector<std::string> folders;
    std::vector<std::string> excluded;
    // Negated globs are expanded like the others but into their own list, removed at the end, so
    // "!packages/old" works wherever it stands among the globs.
    for (const std::string& written : globs) {
        const bool negated = written.starts_with("!");
        const std::string glob = negated ? written.substr(1) : written;
        std::vector<std::string> parts;
        for (std::string_view rest = glob; !rest.empty();) {
            const std::size_t slash = rest.find('/');
            const std::string_view part = rest.substr(0, slash);
            if (!part.empty() && part != ".") parts.emplace_back(part);
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        // A glob that climbs with ".." is ignored whole, since its folders could lie outside the
        // root.
        if (std::find(parts.begin(), parts.end(), "..") != parts.end()) continue;
        expandGlob(root, parts, 0, "", 0, negated ? excluded : folders);
    }
    std::erase_if(folders, [&excluded](const std::string& f) {
        return std::find(excluded.begin(), excluded.end(), f) != excluded.end();
    });
    return folders;
}

// The packages of one root by name (its own and its workspace's), and the
// package folder holding each folder asked about. Listed again when the
// root's package.json or pnpm-workspace.yaml changes; a package folder
// added without that change is seen after the next one.
struct RootPackages {
    // The dates of the two files when the listing was made; none where the file was missing. A
    // difference in either one makes packageFolder replace the whole entry, `nearest` included.
    FileTime manifest;
    FileTime pnpm;
    // Package name to folder, with "" for the root package.
    std::map<std::string, std::string> byName;
    // A stored none means the search found no package, so it isn't repeated.
    std::map<std::string, std::optional<std::string>> nearest;  // folder -> its package's folder
};

// Tests the folder itself, then each parent, and the root last: "a/b", "a", "". The test for an
// empty folder ends the loop, as folderOf of "" is "" again.
std::optional<std::string> nearestPackage(const fs::path& root, std::string folder) {
    for (;; folder = folderOf(folder)) {
        if (isFile(root / folder / "package.json")) return folder;
        if (folder.empty()) return std::nullopt;
    }
}

class RootPackagesCache {
public:
    static RootPackagesCache& shared() {
        static RootPackagesCache* cache = new RootPackagesCache();
        return *cache;
    }

    // The folder of the package called `name` for a file in `folder`: the
    // root's or a workspace package, else the package holding the file (a
    // package may import itself by its own name).
    std::optional<std::string> packageFolder(const fs::path& root, const std::string& folder, const std::string& name) {
        // Both dates are read before the listing, so a change made while it runs shows up as a
        // difference on the next call.
        const FileTime manifest = modified(root / "package.json");
        const FileTime pnpm = modified(root / "pnpm-workspace.yaml");
        const std::string key = root.string();
        std::unique_lock lock(mutex_);
        auto it = roots_.find(key);
        if (it == roots_.end() || it->second.manifest != manifest || it->second.pnpm != pnpm) {
            // Listing walks folders and reads manifests, so it runs without the lock. Several
            // threads may list the same root at once; the last to finish sets the entry.
            lock.unlock();
            RootPackages listed{manifest, pnpm, {}, {}};
            // emplace keeps the first entry for a name, so the root goes in ahead of the workspace
            // folders and wins a shared name. Folders listed twice by overlapping globs do no harm
            // for the same reason.
            if (const auto rootName = manifestName(root, "")) listed.byName.emplace(*rootName, "");
            for (const std::string& f : listWorkspaceFolders(root))
                if (const auto n = manifestName(root, f)) listed.byName.emplace(*n, f);
            lock.lock();
            it = roots_.insert_or_assign(key, std::move(listed)).first;
        }
        if (const auto named = it->second.byName.find(name); named != it->second.byName.end()) return named->second;
        auto near = it->second.nearest.find(folder);
        if (near == it->second.nearest.end()) {
            lock.unlock();
            const std::optional<std::string> found = nearestPackage(root, folder);
            lock.lock();
            // Another thread may have replaced the root's entry while the lock was released, so
            // the entry is looked up afresh here instead of through `it`.
            near = roots_[key].nearest.insert_or_assign(folder, found).first;
        }
        // Copied while the lock is held, because the map may change as soon as it is released.
        const std::optional<std::string> nearest = near->second;
        lock.unlock();
        // The holding package counts only if its manifest bears the name asked for; a manifest
        // without a name never equals it.
        if (nearest && manifestName(root, *nearest) == name) return nearest;
        return std::nullopt;
    }

private:
    std::mutex mutex_;
    std::map<std::string, RootPackages> roots_;  // guarded by mutex_
};

// The target of one exports value for the conditions TypeScript uses: a
// text, the first applying condition of an object, the first resolving
// entry of a list; "*" in the target takes `star`.
std::optional<std::string> exportTarget(const Manifest& value, const std::string& star,
                                        const std::vector<std::string>& custom) {
    if (value.is_string()) {
        std::string target = value.get<std::string>();
        for (std::size_t at = target.find('*'); at != std::string::npos; at = target.find('*', at + star.size()))
            target.replace(at, 1, star);
        return target;
    }
    // An entry resolves here when it yields a text; whether that file exists isn't tested until
    // later, so a missing file doesn't lead on to the next entry.
    if (value.is_array()) {
        for (const auto& entry : value)
            if (auto target = exportTarget(entry, star, custom)) return target;
        return std::nullopt;
    }
    // Conditions may nest, and one that yields nothing lets the next key be tried. In `{"browser":
    // "./b.js", "import": {"types": "./a.d.ts"}}` browser is passed over, unless the config adds
    // it, and the result is "./a.d.ts".
    if (value.is_object()) {
        for (const auto& [key, entry] : value.items())
            if (std::find(std::begin(kConditions), std::end(kConditions), key) != std::end(kConditions) ||
                std::find(custom.begin(), custom.end(), key) != custom.end())
                if (auto target = exportTarget(entry, star, custom)) return target;
    }
    return std::nullopt;
}

// `subpath` is "." or "./x": the exports entry that names it, exactly or by
// the pattern with the longest part before its "*".
std::optional<std::string> exportsEntry(const Manifest& exports, const std::string& subpath,
                                        const std::vector<std::string>& custom) {
    // The first key decides the form: one starting with "." means a table of subpaths. Anything
    // else, a text or an object of conditions, is the target of "." alone, and other subpaths get
    // none.
    const bool bySubpath = exports.is_object() && !exports.empty() && exports.begin().key().starts_with(".");
    if (!bySubpath) return subpath == "." ? exportTarget(exports, "", custom) : std::nullopt;
    // An exact key is final: if its value is null or no condition applies, the patterns aren't
    // tried.
    if (const auto exact = exports.find(subpath); exact != exports.end()) return exportTarget(*exact, "", custom);
    const Manifest* best = nullptr;
    std::string bestPrefix;
    std::string star;
    for (const auto& [key, value] : exports.items()) {
        const std::size_t at = key.find('*');
        if (at == std::string::npos) continue;
        const std::string prefix = key.substr(0, at);
        const std::string suffix = key.substr(at + 1);
        if (subpath.size() < prefix.size() + suffix.size() || !subpath.starts_with(prefix) ||
            !subpath.ends_with(suffix) || (best != nullptr && prefix.size() <= bestPrefix.size()))
            continue;
        best = &value;
        bestPrefix = prefix;
        star = subpath.substr(prefix.size(), subpath.size() - prefix.size() - suffix.size());
    }
    return best ? exportTarget(*best, star, custom) : std::nullopt;
}

// A declaration file made with a declaration map stands for the source the
// map names, as the language server shows it.
std::string throughDeclarationMap(const fs::path& root, const std::string& file) {
    // Where no source is found through a map, the file stands for itself.
    return TSDeclarationMaps::firstSource(root.string(), file).value_or(file);
}

// The file a resolved path names: itself, its TypeScript source or
// declarations for a JavaScript file, or a completion with an extension or
// an index file.
std::optional<std::string> existingFile(const fs::path& root, const std::string& path) {
    if (!insideRoot(path)) return std::nullopt;
    const std::string stem = TSPaths::stripExtension(path);
    const bool javaScript =
        path.ends_with(".js") || path.ends_with(".mjs") || path.ends_with(".cjs") || path.ends_with(".jsx");
    // TypeScript files come before the JavaScript file itself: "dist/a.js" tries dist/a.ts,
    // dist/a.tsx and dist/a.d.ts, and so on in the order of kCompletions.
    if (javaScript)
        for (std::string_view extension : kCompletions)
            if (isFile(root / (stem + std::string(extension)))) return stem + std::string(extension);
    if (isFile(root / path)) return path;
    // Each extension is tried on the path before its index is looked at, so `lib.js` beside a
    // folder `lib` wins over `lib/index.ts`.
    for (const std::string& base : {path, path + "/index"})
        for (std::string_view extension : kCompletions)
            if (isFile(root / (base + std::string(extension)))) return base + std::string(extension);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> resolve(const std::string& root, std::string_view importer, std::string_view specifier) {
    // Relative and absolute paths don't name a package, and neither do specifiers with a scheme,
    // such as `node:fs`.
    if (root.empty() || specifier.empty() || specifier.starts_with(".") || specifier.starts_with("/") ||
        specifier.find(':') != std::string_view::npos)
        return std::nullopt;
    // A scoped name runs up to the second slash: "@scope/pkg/sub/x" splits into "@scope/pkg" and
    // "./sub/x". Without a further slash the subpath is ".", and a lone "@scope" is refused.
    std::size_t nameEnd = specifier.find('/');
    if (specifier.starts_with("@")) {
        if (nameEnd == std::string_view::npos) return std::nullopt;
        nameEnd = specifier.find('/', nameEnd + 1);
    }
    const std::string name(specifier.substr(0, nameEnd));
    const std::string subpath = nameEnd == std::string_view::npos ? "." : "." + std::string(specifier.substr(nameEnd));

    const fs::path rootPath(root);
    const std::optional<std::string> folder =
        RootPackagesCache::shared().packageFolder(rootPath, folderOf(importer), name);
    if (!folder) return std::nullopt;
    const auto manifest = JsonFiles::shared().read(rootPath / *folder / "package.json");
    if (!manifest) return std::nullopt;

    std::optional<std::string> target;
    // A null "exports" is treated as if the field were absent, so the older fields still apply.
    if (const auto exports = manifest->find("exports"); exports != manifest->end() && !exports->is_null()) {
        const std::optional<TSPaths> config = TSPaths::nearest(root, importer);
        target = exportsEntry(*exports, subpath, config ? config->conditions : std::vector<std::string>{});
        if (!target) return std::nullopt;  // a package with exports hides everything else
    } else if (subpath == ".") {
        // The first field that holds a text is taken without checking its file; if that file can't
        // be found, resolve gives none instead of trying the next field.
        for (const char* field : {"types", "typings", "main"})
            if (const auto it = manifest->find(field); it != manifest->end() && it->is_string()) {
                target = it->get<std::string>();
                break;
            }
        if (!target) target = "index";
    } else {
        target = subpath;
    }
    // Targets are relative to the package's folder, so "./dist/a.js" in packages/a becomes
    // packages/a/dist/a.js before the disk is looked at.
    const std::optional<std::string> file = existingFile(rootPath, joined(*folder, *target));
    if (!file) return std::nullopt;
    return throughDeclarationMap(rootPath, *file);
}

std::optional<std::string> folderMain(const std::string& root, const std::string& folder) {
    if (root.empty() || !insideRoot(folder)) return std::nullopt;
    const fs::path rootPath(root);
    // In contrast to resolve, a field whose file is missing leads on to the next field and at last
    // to the folder's index. "exports" isn't read, and the file is given as found, without
    // following a declaration map.
    if (const auto manifest = JsonFiles::shared().read(rootPath / folder / "package.json"))
        for (const char* field : {"types", "typings", "main"})
            if (const auto it = manifest->find(field); it != manifest->end() && it->is_string())
                if (auto file = existingFile(rootPath, joined(folder, it->get<std::string>()))) return file;
    return existingFile(rootPath, joined(folder, "index"));
}

std::optional<std::string> typedModule(const std::string& root, const std::string& module) {
    // `module` is a root-relative path without an extension; the extensions below are appended to
    // it as it stands.
    if (root.empty() || !insideRoot(module)) return std::nullopt;
    const fs::path rootPath(root);
    // All three extensions beside the path come before the folder's index, so lib.d.ts wins over
    // lib/index.ts.
    for (const char* extension : {".ts", ".tsx", ".d.ts"})
        if (isFile(rootPath / (module + extension))) return module + extension;
    // A folder's index typed beside its JavaScript (`require('./lib')` with
    // lib/index.js and lib/index.d.ts), as the language looks there before
    // any JavaScript file.
    for (const char* extension : {".ts", ".tsx", ".d.ts"})
        if (isFile(rootPath / (module + "/index" + extension))) return module + "/index" + extension;
    return std::nullopt;
}

}  // namespace tolvan::TSPackages
