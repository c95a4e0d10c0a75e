#include "TolvanSymbols/packs/PackManifest.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "TolvanSymbols/packs/SymbolResources.h"

namespace tolvan {
namespace {

struct BuiltPin {
    const char* id;
    const char* version;
    const char* repository;
    const char* tag;
    const char* file;
    const char* sha256;
    std::int64_t size;
    std::int64_t abi;
};

constexpr BuiltPin kBuiltPins[] = {
#include "TolvanSymbols/PackPins.inc"
};

struct ManifestRow {
    const char* id;
    const char* name;
    std::vector<std::string> extensions;
    const char* bundle;
    std::vector<std::string> queries;
    std::vector<std::string> requirements;
    const char* license;
};

const BuiltPin* builtPin(std::string_view id) {
    for (const BuiltPin& pin : kBuiltPins)
        if (id == pin.id) return &pin;
    return nullptr;
}

std::vector<PackManifestEntry> builtinPackManifest() {
    const std::vector<ManifestRow> rows = {
        {"php", "PHP", {"php", "phtml"}, "web", {"php/tags", "php/extra"}, {}, "MIT"},
        {"typescript",
         "TypeScript",
         {"ts", "mts", "cts"},
         "web",
         {"javascript/tags", "typescript/tags", "typescript/extra"},
         {},
         "MIT"},
        {"tsx", "TSX", {"tsx"}, "web", {"javascript/tags", "typescript/tags", "typescript/extra"}, {}, "MIT"},
        {"javascript",
         "JavaScript",
         {"js", "jsx", "mjs", "cjs"},
         "web",
         {"javascript/tags", "javascript/extra"},
         {},
         "MIT"},
        {"elixir", "Elixir", {"ex", "exs"}, "web", {"elixir/tags", "elixir/extra"}, {}, "Apache-2.0"},
        {"heex", "HEEx template", {"heex"}, "web", {}, {"elixir"}, "-"},
        {"vue", "Vue", {"vue"}, "web", {}, {"typescript", "javascript"}, "-"},
        {"svelte", "Svelte", {"svelte"}, "web", {}, {"typescript", "javascript"}, "-"},
        {"twig", "Twig", {"twig"}, "web", {}, {}, "-"},
        {"html", "HTML template", {"html", "htm", "jinja", "jinja2", "j2"}, "web", {}, {}, "-"},
        {"swift", "Swift", {"swift"}, "mobile & games", {"swift/tags", "swift/extra"}, {}, "MIT"},
        {"kotlin", "Kotlin", {"kt", "kts"}, "mobile & games", {"kotlin/tags"}, {}, "MIT"},
        {"java", "Java", {"java"}, "mobile & games", {"java/tags", "java/extra"}, {}, "MIT"},
        {"c_sharp", "C#", {"cs"}, "mobile & games", {"c_sharp/tags", "c_sharp/extra"}, {}, "MIT"},
        {"lua", "Lua", {"lua"}, "mobile & games", {"lua/tags", "lua/extra"}, {}, "MIT"},
        {"c", "C", {"c", "h"}, "systems", {"c/tags"}, {}, "MIT"},
        {"cpp", "C++", {"cpp", "cc", "cxx", "c++", "hpp", "hh", "hxx", "h++"}, "systems", {"cpp/tags"}, {}, "MIT"},
        {"rust", "Rust", {"rs"}, "systems", {"rust/tags", "rust/extra"}, {}, "MIT"},
        {"go", "Go", {"go"}, "systems", {"go/tags", "go/extra"}, {}, "MIT"},
        {"zig", "Zig", {"zig"}, "systems", {"zig/tags"}, {}, "MIT"},
        {"python", "Python", {"py", "pyi"}, "data", {"python/tags", "python/extra"}, {}, "MIT"},
        {"ruby", "Ruby", {"rb", "rake", "gemspec"}, "other", {"ruby/tags"}, {}, "MIT"},
        {"bash",
         "Shell",
         {"sh", "bash", "zsh", "ksh", "bats", "zsh-theme"},
         "other",
         {"bash/tags", "bash/extra"},
         {},
         "MIT"},
        {"scala", "Scala", {"scala", "sc"}, "other", {"scala/tags", "scala/extra"}, {}, "MIT"},
    };
    const std::string base = PackManifest::packSource();
    std::vector<PackManifestEntry> entries;
    for (const ManifestRow& row : rows) {
        PackManifestEntry entry;
        entry.id = row.id;
        entry.name = row.name;
        entry.extensions = row.extensions;
        entry.bundle = row.bundle;
        entry.queries = row.queries;
        entry.requirements = row.requirements;
        entry.license = row.license;
        if (const BuiltPin* pin = builtPin(row.id)) {
            entry.version = pin->version;
            entry.url = PackManifest::releaseAssetURL(base, pin->repository, pin->tag, pin->file);
            entry.sha256 = pin->sha256;
            entry.size = pin->size;
            entry.abi = pin->abi;
            entry.symbol = row.id;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

const std::vector<PackManifestEntry>& PackManifest::entries() {
    static const std::vector<PackManifestEntry> entries = builtinPackManifest();
    return entries;
}

const PackManifestEntry* PackManifest::entry(std::string_view id) { return entry(entries(), id); }

const PackManifestEntry* PackManifest::entry(const std::vector<PackManifestEntry>& manifest, std::string_view id) {
    for (const PackManifestEntry& e : manifest)
        if (e.id == id) return &e;
    return nullptr;
}

std::string PackManifest::packSource() {
    if (const char* configured = std::getenv("TOLVAN_PACK_SOURCE"); configured != nullptr && *configured != '\0') {
        std::string base = configured;
        if (base.back() != '/') base += '/';
        return base;
    }
    const std::optional<std::filesystem::path> folder = SymbolResources::programPacks();
    return "file://" + (folder ? folder->string() : std::string("/nonexistent/tolvanbox/packs")) + "/";
}

std::string PackManifest::releaseAssetURL(const std::string& base, const std::string& repository,
                                          const std::string& tag, const std::string& file) {
    return base + repository + "/releases/download/" + tag + "/" + file;
}

}  // namespace tolvan
