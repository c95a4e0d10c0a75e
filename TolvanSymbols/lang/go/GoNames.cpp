/*
 * Works out what a Go file's package and imports are called and which folders of the project they
 * lead to. `of` walks the top of the tree, gathering the clause and the import specs, then finds
 * the governing go.mod, and after that turns import paths into package keys and picks local names.
 * The go.mod answer is looked for in the tree's memo, then the scan's, then a process-wide cache
 * shared between threads, and last on disk by climbing from the file's folder to the root. An
 * answer found further out is copied into the nearer memos. That nothing was found is kept as an
 * answer too.
 */
#include "TolvanSymbols/lang/go/GoNames.h"

#include <sys/stat.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "TolvanSymbols/lang/walks/ScriptPattern.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

constexpr const char* kGoModMemo = "go.mod";
// A go.mod is a few lines; anything this large is not one worth reading.
constexpr std::uintmax_t kMaxGoModBytes = 1'048'576;

// The outcome of the go.mod search, a negative one included.
struct GoModMemo {
    std::optional<GoMod> mod;
};

struct GoImportLine {
    std::optional<std::string> alias;
    std::string path;
    std::int64_t line = 0;
};

std::string goUnquoted(std::string_view text) {
    const auto isQuote = [](char c) { return c == '"' || c == '`'; };
    while (!text.empty() && isQuote(text.front())) text.remove_prefix(1);
    while (!text.empty() && isQuote(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Empty pieces are dropped, so "a//b" split at "/" gives "a" and "b", and an empty text gives no
// parts at all. Callers can therefore count words without minding runs of blanks.
std::vector<std::string> goSplit(std::string_view text, std::string_view separators) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of(separators, start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) parts.emplace_back(text.substr(start, stop - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// The whole file below the root, when it is a regular file of sane size that
// stays inside the root once links are followed.
std::optional<std::string> goReadUnderRoot(const std::string& root, const std::string& relative) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::weakly_canonical(fs::path(root), error);
    if (error) return std::nullopt;
    const fs::path file = fs::weakly_canonical(base / relative, error);
    if (error) return std::nullopt;
    // The paths are compared piece by piece, not as strings, so a root "/src/app" does not take in
    // "/src/app2/go.mod". The file lies below the root when the root's pieces run out first.
    const auto [rootEnd, fileAt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (rootEnd != base.end()) return std::nullopt;
    if (!fs::is_regular_file(file, error) || error) return std::nullopt;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > kMaxGoModBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<GoMod> goModDeclared(const std::string& text, const std::string& dir) {
    for (const std::string& line : goSplit(text, "\n")) {
        // A line ending "\r\n" keeps its carriage return out of the words.
        const std::vector<std::string> words = goSplit(line, " \t\r");
        // The first line with "module" as a whole word and something after it wins; words past the
        // second, such as a trailing comment, are ignored.
        if (words.size() >= 2 && words[0] == "module") return GoMod{dir, goUnquoted(words[1])};
    }
    return std::nullopt;
}

// Compares whole pieces: "a/../b" has a parent step, "a..b" has none.
bool goHasParentStep(const std::string& path) {
    for (const std::string& piece : goSplit(path, "/"))
        if (piece == "..") return true;
    return false;
}

// What one candidate go.mod looked like: its own entry and what it leads to,
// or that there was none.
struct GoModStamp {
    struct Seen {
        int error = 0;  // 0 when the status was read
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Seen& o) const {
            return error == o.error && device == o.device && inode == o.inode && size == o.size &&
                   modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
                   changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
        }
    };
    // Both are needed: pointing a link elsewhere changes the entry, while editing the file behind
    // an unchanged link changes the target alone.
    Seen entry;   // the candidate itself (a link, not what it names)
    Seen target;  // what it names
    bool operator==(const GoModStamp&) const = default;

    static GoModStamp of(const std::string& path) {
        // The status is taken by reference, so it is read after the call has filled it, whatever
        // the order in which the arguments are evaluated. A failure keeps just its error number: a
        // go.mod that was missing and still is compares equal, and one that has since appeared
        // does not.
        const auto seen = [](int result, const struct stat& st) {
            if (result != 0) return Seen{.error = errno};
            return Seen{0, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
        };
        struct stat st {};
        GoModStamp stamp;
        stamp.entry = seen(::lstat(path.c_str(), &st), st);
        // What is not a link is its own target, which spares the second system call.
        stamp.target =
            S_ISLNK(st.st_mode) || stamp.entry.error != 0 ? seen(::stat(path.c_str(), &st), st) : stamp.entry;
        return stamp;
    }
};

// The go.mod searches of every folder of the roots a build scans: every Go
// file of a folder asks the same question, and resolving each candidate
// below the root costs far more than a look at its status. An answer holds
// while every candidate it looked at is as it was.
class GoModFolders {
public:
    static GoModFolders& shared() {
        static GoModFolders folders;
        return folders;
    }

    struct Answer {
        // Holds the candidates up to the one that ended the search. For folder "a/b" with a go.mod
        // in "a" these are those of "a/b" and "a", not the root's: a new file in "a/b" voids the
        // answer, one at the root could not alter it.
        std::vector<std::pair<std::string, GoModStamp>> looked;  // candidate path, in search order
        std::optional<GoMod> mod;
    };

    // The outer none means nothing usable is kept and the search must run; an inner none is a kept
    // answer that no module governs the folder.
    std::optional<std::optional<GoMod>> find(const std::string& key) {
        // Copied under the lock and checked after its release, so slow file system calls do not
        // hold up other threads.
        Answer answer;
        {
            std::scoped_lock lock(mutex_);
            const auto it = answers_.find(key);
            if (it == answers_.end()) return std::nullopt;
            answer = it->second;
        }
        // A stale answer is left in place; the search that follows replaces it through `keep`.
        for (const auto& [path, stamp] : answer.looked)
            if (!(GoModStamp::of(path) == stamp)) return std::nullopt;
        return answer.mod;
    }

    void keep(const std::string& key, Answer answer) {
        std::scoped_lock lock(mutex_);
        // A bound on the memory, never reached by one tree's folders.
        if (answers_.size() >= kMaxFolders) answers_.clear();
        answers_[key] = std::move(answer);
    }

private:
    static constexpr std::size_t kMaxFolders = 65'536;
    std::mutex mutex_;
    std::unordered_map<std::string, Answer> answers_;  // guarded by mutex_
};

}  // namespace

std::string GoNames::folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

const std::set<std::string, std::less<>>& GoNames::builtinTypes() {
    static const std::set<std::string, std::less<>> names = {
        "bool",   "byte",   "complex64", "complex128", "error", "float32",   "float64", "int",
        "int8",   "int16",  "int32",     "int64",      "rune",  "string",    "uint",    "uint8",
        "uint16", "uint32", "uint64",    "uintptr",    "any",   "comparable"};
    return names;
}

TypeRef GoNames::packageRef(const std::string& key) {
    // The blank in the name keeps it apart from any Go identifier. `packageName` builds the same
    // "package " + key to look it up, so the two must change together.
    return TypeRef{.name = "package " + key, .module = key, .exact = true, .within = false, .caseSensitive = true};
}

GoNames GoNames::of(const SyntaxTree& tree, std::string_view path, const SymbolWorld* world) {
    GoNames names;
    names.path = std::string(path);
    const std::string dir = folderOf(path);
    std::string pkg;
    std::vector<GoImportLine> found;
    for (const SyntaxNode& c : tree.root().namedChildren()) {
        if (c.type() == "package_clause") {
            const std::vector<SyntaxNode> parts = c.namedChildren();
            pkg = parts.empty() ? std::string() : parts.front().text();
            names.clauseLine = c.line();
        }
        if (c.type() == "import_declaration") {
            std::vector<SyntaxNode> specs = c.namedChildren();
            // A grouped import holds its specs one level deeper, in a list node; a single import
            // holds its spec directly.
            if (!specs.empty() && specs.front().type() == "import_spec_list") specs = specs.front().namedChildren();
            for (const SyntaxNode& spec : specs) {
                if (spec.type() != "import_spec") continue;
                const std::optional<SyntaxNode> p = spec.child("path");
                if (!p) continue;
                const std::optional<SyntaxNode> n = spec.child("name");
                found.push_back(
                    {n ? std::optional<std::string>(n->text()) : std::nullopt, goUnquoted(p->text()), spec.line()});
            }
        }
    }
    names.clause = pkg;
    // Both signs are required. In folder "a", "x_test.go" with the clause "b_test" gets "a#test",
    // but with the clause "b" it belongs to "a" like its neighbours.
    names.module = pkg.ends_with("_test") && path.ends_with("_test.go") ? dir + "#test" : dir;

    const std::optional<GoMod> mod = findGoMod(tree, dir);
    for (const GoImportLine& line : found) {
        std::optional<std::string> target;
        if (mod && line.path == mod->module) {
            target = mod->dir;
        } else if (mod && line.path.starts_with(mod->module + "/")) {
            // With module "ex/app" declared in folder "srv", the import "ex/app/db" leaves "db"
            // and gives the key "srv/db". The "/" in the test above keeps "ex/apple" from counting
            // as part of "ex/app".
            const std::string rest = line.path.substr(mod->module.size() + 1);
            target = mod->dir.empty() ? rest : mod->dir + "/" + rest;
        }
        // Recorded before the skip below, so blank and dot imports can still be found by path
        // although they bind no local name.
        names.importPaths.insert_or_assign(line.path, target);
        if (line.alias == "_" || line.alias == ".") continue;
        std::string local;
        if (line.alias) {
            local = *line.alias;
        } else if (const std::optional<std::string> recorded =
                       target && world != nullptr ? packageName(*target, *world) : std::nullopt) {
            local = *recorded;
        } else {
            local = defaultPackageName(line.path);
        }
        // When two imports end up with the same local name the later one wins, in both maps alike,
        // so a line and its target stay paired.
        names.importLines.insert_or_assign(local, line.line);
        names.imports.insert_or_assign(local, target);
    }
    return names;
}

// The pointer leads into `imports` and lasts as long as that entry does.
const std::optional<std::string>* GoNames::importEntry(const std::string& name) const {
    const auto it = imports.find(name);
    return it == imports.end() ? nullptr : &it->second;
}

std::optional<std::string> GoNames::importDir(const std::string& name) const {
    const std::optional<std::string>* entry = importEntry(name);
    return entry == nullptr ? std::nullopt : *entry;
}

// The tree's memo keeps one answer under a fixed key without the folder, so a tree must be asked
// about the same `dir` each time; `of` passes its file's folder.
std::optional<GoMod> GoNames::findGoMod(const SyntaxTree& tree, const std::string& dir) {
    // The memo is the tree's own scratch space: one caller at a time.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    if (const auto it = memo.find(kGoModMemo); it != memo.end())
        if (const auto* kept = std::any_cast<GoModMemo>(&it->second)) return kept->mod;

    // An empty root is no root: resolving against it would read the
    // process's working folder.
    const bool rooted = tree.projectRoot && !tree.projectRoot->empty();
    // The zero byte cannot occur in a path, so root "/a" with folder "b/c" and root "/a/b" with
    // folder "c" get different keys.
    const std::string key = rooted ? *tree.projectRoot + '\0' + dir : std::string();
    // Within one scan the folder's answer stands without looking at its
    // candidates again.
    const std::string scanKey = rooted && tree.scanMemo != nullptr ? kGoModMemo + ('\0' + key) : std::string();
    if (!scanKey.empty())
        if (const auto it = tree.scanMemo->find(scanKey); it != tree.scanMemo->end())
            if (const auto* kept = std::any_cast<GoModMemo>(&it->second)) {
                memo[kGoModMemo] = *kept;
                return kept->mod;
            }
    if (rooted)
        if (std::optional<std::optional<GoMod>> known = GoModFolders::shared().find(key)) {
            memo[kGoModMemo] = GoModMemo{*known};
            if (!scanKey.empty()) (*tree.scanMemo)[scanKey] = GoModMemo{*known};
            return *known;
        }

    GoModFolders::Answer answer;
    std::string d = dir;
    // Folder "a/b" tries "a/b/go.mod", "a/go.mod" and then "go.mod". Without a root nothing is
    // read and the climb ends with no module.
    while (true) {
        const std::string candidate = d.empty() ? "go.mod" : d + "/go.mod";
        std::optional<std::string> text;
        if (rooted && !goHasParentStep(candidate)) {
            // Looked at before it is read, so a change after the look is seen next time.
            const std::string path = *tree.projectRoot + "/" + candidate;
            answer.looked.emplace_back(path, GoModStamp::of(path));
            text = goReadUnderRoot(*tree.projectRoot, candidate);
        }
        // A candidate that is missing, too large or leads outside the root gives no text, and the
        // climb goes on past it.
        if (text) {
            answer.mod = goModDeclared(*text, d);
            break;
        }
        if (d.empty()) break;
        d = folderOf(d);
    }
    // Copied out first, since the next line moves `answer` away.
    const std::optional<GoMod> result = answer.mod;
    if (rooted) GoModFolders::shared().keep(key, std::move(answer));
    memo[kGoModMemo] = GoModMemo{result};
    if (!scanKey.empty()) (*tree.scanMemo)[scanKey] = GoModMemo{result};
    return result;
}

std::optional<std::string> GoNames::packageName(const std::string& dir, const SymbolWorld& world) {
    for (const DeclaredType& declared : world.types("package " + dir)) {
        // The lookup goes by name, so the key is checked as well before a declaration is believed.
        if (declared.facts.module != dir) continue;
        // The clause is recorded as a member such as "package db"; cutting the eight characters of
        // "package " leaves "db".
        for (const MemberFacts& member : declared.facts.members)
            if (member.name.starts_with("package ")) return member.name.substr(8);
    }
    return std::nullopt;
}

std::string GoNames::defaultPackageName(std::string_view importPath) {
    const std::vector<std::string> parts = goSplit(importPath, "/");
    if (parts.empty()) return std::string(importPath);
    std::string name = parts.back();
    const bool majorVersion =
        name.size() >= 2 && name[0] == 'v' && name.find_first_not_of("0123456789", 1) == std::string::npos;
    // "ex/lib/v2" gives "lib", as a last piece of "v" and digits is a major version and not a
    // name. A lone "v2" has nothing before it and stays.
    if (majorVersion && parts.size() >= 2) name = parts[parts.size() - 2];
    static const ScriptPattern versionSuffix("\\.v\\d+$");
    const std::vector<std::string> match = versionSuffix.firstMatch(name);
    // Cuts a version written into the last piece: "yaml.v3" becomes "yaml".
    if (!match.empty()) name = name.substr(0, name.size() - match[0].size());
    return name;
}

}  // namespace tolvan
