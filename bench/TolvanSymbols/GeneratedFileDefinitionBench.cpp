// Go to definition in large generated files: protoc (Debian's
// protobuf-compiler, with protoc-gen-go) turns the .proto files Debian's
// libprotobuf-dev ships (descriptor.proto and the well-known types) into Go
// (also rewritten with the descriptors converted to strings, as newer
// protoc-gen-go versions write them),
// Python, Java and C++; protoc-gen-ts turns them into TypeScript, and the
// JavaScript is the generated code google-protobuf publishes
// (scripts/fetch-proto-js puts both in ${TOLVAN_NPM_CACHE:-~/.cache/tolvanbox/npm};
// without them those two languages are left out). Each language's output is
// a root indexed as the box indexes it, and in each of its files of at least
// a thousand lines names drawn at random are asked as the editor asks them:
// the first question in a file (of a box that has not read it yet, as after
// a restart), and the questions after it in the same text, once the whole
// parse that the first one started is done. Prints per
// language the first questions' and the later ones' 99th percentile and
// maximum; the figures are the worst of them (goals: a first question within
// 20 ms at the 99th percentile and at most, a later one within 2 ms at the
// 99th percentile).
// Beside them, the same questions in the largest files of real source
// repositories, whose shapes no generator makes (a TSX component of 13,900
// lines, rule tests of thousands of lines of cases, a C++ file of Unicode
// tables): scripts/fetch-kit puts those projects in the kit's folder
// (~/.cache/tolvanbox/kit, or $TOLVAN_KIT); each project is indexed whole
// and only its listed files are asked in. A project that is missing is
// skipped with the reason, and its goals read "none"; the generated files
// are measured all the same. The real files' goals are those of the
// generated ones.
// Each first question is then asked again of the whole tree, untimed: a
// first answer whose place differs from the whole tree's is counted (per
// file, and in the last line), since a tree of part of the text must answer
// as the whole one does.
// TOLVAN_PROTO_INCLUDE names the folder holding google/protobuf/*.proto
// (/usr/include by default); TOLVAN_GENERATED_SLOW=<ms> lists every question
// that took at least that long, and TOLVAN_GENERATED_UNLIKE=1 every first
// answer unlike the whole tree's.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "TolvanCore/symbols/DefinitionResolver.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/index/PackLanguages.h"
#include "TolvanSymbols/index/SymbolDefinitions.h"
#include "TolvanSymbols/index/SymbolTable.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "bench/TolvanSymbols/DefinitionTiming.h"
#include "bench/support/BenchSummary.h"

namespace {

namespace fs = std::filesystem;
using namespace tolvan;

constexpr int kFirstQuestionsPerFile = 40;
constexpr int kLaterQuestionsPerFile = 200;
constexpr std::size_t kLargeFileLines = 1000;
// Few real files: more questions in each, so that their 99th percentile
// is not their maximum alone.
constexpr int kRealFirstQuestionsPerFile = 100;
constexpr int kRealLaterQuestionsPerFile = 400;

// A real repository's large file: the kit project holding it (its folder
// is the root indexed) and its path there.
struct RealFile {
    const char* project;
    const char* path;
};
constexpr RealFile kRealFiles[] = {
    {"excalidraw", "packages/excalidraw/components/App.tsx"},
    {"apollo-client", "src/react/hooks/__tests__/useQuery.test.tsx"},
    {"apollo-client", "src/core/__tests__/ObservableQuery.ts"},
    {"apollo-client", "src/core/__tests__/ApolloClient/general.test.ts"},
    {"typescript-eslint", "packages/eslint-plugin/tests/rules/prefer-nullish-coalescing.test.ts"},
    {"re2", "re2/unicode_groups.cc"},
    {"harfbuzz", "src/hb-ucd-table.hh"},
    {"harfbuzz", "src/hb-ot-tag-table.hh"},
};

struct Tally {
    std::vector<double> first;
    std::vector<double> later;
    std::size_t files = 0;
    std::size_t lines = 0;
    std::size_t answered = 0;
    // First questions whose first answer (its place, or no answer) is not
    // the one the whole tree gives at the same offset: what a tree of part
    // of the text got wrong.
    std::size_t unlikeWhole = 0;
};

std::map<std::string, Tally> gByLanguage;
std::map<std::string, Tally> gByRealFile;  // by "<project>/<path>"
std::vector<std::string> gSkipped;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path npmCache() {
    if (const char* cache = std::getenv("TOLVAN_NPM_CACHE")) return cache;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / ".cache/tolvanbox/npm";
}

void registerGrammars() {
    for (const char* id : {"python", "typescript", "tsx", "javascript", "go", "java", "c", "cpp"}) {
        const PackManifestEntry* e = PackManifest::entry(id);
        if (!e || !e->url || !e->url->starts_with("file://")) continue;
        GrammarCache::shared().registerFile(
            id, GrammarFile{e->url->substr(7), e->version, e->symbol.value_or(id), e->sha256.value_or(""), e->size});
    }
}

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string shellQuoted(const fs::path& path) { return "'" + path.string() + "'"; }

// protoc-gen-go's output as newer versions of it write a descriptor: its
// bytes converted to a string, `var file_x_rawDesc = string([]byte{...})`.
void wrapDescriptors(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        if (!entry.is_regular_file()) continue;
        const fs::path target = to / fs::relative(entry.path(), from);
        fs::create_directories(target.parent_path());
        std::string text = readWhole(entry.path());
        const std::string opening = "_rawDesc = []byte{\n";
        for (std::size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at)) {
            text.replace(at, opening.size(), "_rawDesc = string([]byte{\n");
            const std::size_t close = text.find("\n}\n", at);
            if (close == std::string::npos) break;
            text.replace(close, 3, "\n})\n");
            at = close;
        }
        std::ofstream(target, std::ios::binary) << text;
    }
}

// protoc's output for every language it and its plugins make here, one
// folder each under `out`; answers the folders made.
std::map<std::string, fs::path> generate(const fs::path& out) {
    const char* includeEnv = std::getenv("TOLVAN_PROTO_INCLUDE");
    const fs::path include = includeEnv ? includeEnv : "/usr/include";
    std::string protos;
    for (const auto& entry : fs::directory_iterator(include / "google/protobuf"))
        if (entry.path().extension() == ".proto")
            protos += " " + shellQuoted(fs::relative(entry.path(), include).generic_string());
    std::map<std::string, fs::path> folders;
    if (protos.empty()) {
        gSkipped.push_back("no .proto files in " + (include / "google/protobuf").string() +
                           " (Debian package libprotobuf-dev)");
        return folders;
    }
    std::string command = "cd " + shellQuoted(include) + " && protoc";
    const auto add = [&](const std::string& language, const std::string& options) {
        const fs::path folder = out / language;
        fs::create_directories(folder);
        folders[language] = folder;
        command += " " + options + "=" + shellQuoted(folder);
    };
    add("cpp", "--cpp_out");
    add("java", "--java_out");
    add("python", "--python_out");
    command += " --pyi_out=" + shellQuoted(out / "python");
    if (onPath("protoc-gen-go")) {
        add("go", "--go_opt=paths=source_relative --go_out");
    } else {
        gSkipped.push_back("go: protoc-gen-go is not installed (Debian package protoc-gen-go)");
    }
    const fs::path ts = npmCache() / "protoc-gen-ts@0.8.7/protoc-gen-ts.js";
    if (fs::exists(ts)) {
        command += " --plugin=protoc-gen-ts=" + shellQuoted(ts);
        add("typescript", "--ts_out");
    } else {
        gSkipped.push_back("typescript: " + ts.string() + " is missing (run scripts/fetch-proto-js)");
    }
    if (std::system((command + protos + " >/dev/null").c_str()) != 0) {
        gSkipped.push_back("protoc failed: " + command);
        folders.clear();
        return folders;
    }
    if (folders.contains("go")) {
        wrapDescriptors(folders["go"], out / "go-string-descriptors");
        folders["go-string-descriptors"] = out / "go-string-descriptors";
    }
    const fs::path js = npmCache() / "google-protobuf@3.21.4/google";
    if (fs::exists(js)) {
        fs::create_directories(out / "javascript");
        fs::copy(js, out / "javascript/google", fs::copy_options::recursive);
        folders["javascript"] = out / "javascript";
    } else {
        gSkipped.push_back("javascript: " + js.string() + " is missing (run scripts/fetch-proto-js)");
    }
    return folders;
}

// Every file of the root as the box would index it: never node_modules,
// nor the kit's own note.
SymbolTable indexRoot(const fs::path& folder, const PackLanguages& languages, std::vector<std::string>& paths) {
    SymbolTable table = bench::scanFolder(folder, languages, {"PINNED"}, paths);
    std::sort(paths.begin(), paths.end());
    table.setPaths(paths);
    return table;
}

// The offsets where a name starts, outside nothing in particular: the editor
// may be asked anywhere, and a name in a comment is asked too.
std::vector<std::int64_t> nameStarts(const std::u16string& units) {
    std::vector<std::int64_t> starts;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        const bool name = DefinitionResolver::isNameCharacter(c) && !(c >= u'0' && c <= u'9');
        if (name && (i == 0 || !DefinitionResolver::isNameCharacter(units[i - 1])))
            starts.push_back(static_cast<std::int64_t>(i));
    }
    return starts;
}

// Asks in one file of an indexed root: first questions each of a box that
// has not read the file, then later ones of one box after its first.
void askInFile(const fs::path& folder, const std::string& root, const std::string& path, const SymbolTable& table,
               const PackLanguages& languages, std::mt19937& random, int firstQuestions, int laterQuestions,
               Tally& tally) {
    const std::string text = readWhole(folder / path);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    ++tally.files;
    tally.lines += lines;
    const std::u16string units = utf16FromUtf8(text);
    const std::vector<std::int64_t> starts = nameStarts(units);
    if (starts.empty()) return;
    const char* slow = std::getenv("TOLVAN_GENERATED_SLOW");
    std::uniform_int_distribution<std::size_t> pick(0, starts.size() - 1);
    // The editor holds the text as UTF-16 already.
    // `comparing`: asked again only to compare, neither timed nor counted.
    const auto ask = [&](const PackLanguages& asking, std::vector<double>& into, bool first, std::int64_t offset,
                         bool comparing = false) {
        const auto started = std::chrono::steady_clock::now();
        const auto query = DefinitionResolver::query(units, offset, path, true);
        std::vector<SymbolHit> hits;
        if (query) hits = SymbolDefinitions::lookup(table, root, query->name, query->context, text, asking);
        const double millis =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (comparing) return hits;
        into.push_back(millis);
        tally.answered += hits.empty() ? 0 : 1;
        if (slow && millis >= std::atof(slow)) {
            const auto at = DefinitionResolver::lineAndColumn(offset, units);
            std::fprintf(stderr, "slow %s %s:%lld:%lld %s: %.2f ms%s\n", root.c_str(), path.c_str(),
                         static_cast<long long>(at.line), static_cast<long long>(at.column),
                         query ? query->name.c_str() : "-", millis, first ? " (first question)" : "");
        }
        return hits;
    };
    const auto firstPlace = [](const std::vector<SymbolHit>& hits) {
        return hits.empty() ? std::string("none") : hits.front().path + ":" + std::to_string(hits.front().line);
    };
    // Each first question is asked of a box that has not read the
    // file yet, as after a restart: languages of their own, with no
    // tree kept. Those after it find the tree the first one left.
    std::vector<std::pair<std::int64_t, std::string>> firstAnswers;
    for (int i = 0; i < firstQuestions; ++i) {
        const PackLanguages fresh;
        const std::int64_t offset = starts[pick(random)];
        firstAnswers.emplace_back(offset, firstPlace(ask(fresh, tally.first, true, offset)));
    }
    std::vector<double> unused;
    ask(languages, unused, false, starts[pick(random)]);  // the first in this box
    // What the first question left to parse on its own thread is
    // done a moment later, before a person asks again.
    languages.settle();
    for (int i = 0; i < laterQuestions; ++i) ask(languages, tally.later, false, starts[pick(random)]);
    // The same first questions of the whole tree, untimed.
    for (const auto& [offset, place] : firstAnswers) {
        const std::string whole = firstPlace(ask(languages, unused, false, offset, true));
        if (whole == place) continue;
        ++tally.unlikeWhole;
        if (std::getenv("TOLVAN_GENERATED_UNLIKE")) {
            const auto at = DefinitionResolver::lineAndColumn(offset, units);
            std::fprintf(stderr, "unlike %s %s:%lld:%lld: first %s, whole %s\n", root.c_str(), path.c_str(),
                         static_cast<long long>(at.line), static_cast<long long>(at.column), place.c_str(),
                         whole.c_str());
        }
    }
}

void measureLanguage(benchmark::State& state, const std::string& language, const fs::path& folder) {
    for (auto _ : state) {
        const PackLanguages languages;
        std::vector<std::string> paths;
        const SymbolTable table = indexRoot(folder, languages, paths);
        Tally tally;
        std::mt19937 random(20261231);
        for (const std::string& path : paths) {
            const std::string text = readWhole(folder / path);
            const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
            if (lines < kLargeFileLines || !languages.availablePack(path)) continue;
            askInFile(folder, language, path, table, languages, random, kFirstQuestionsPerFile, kLaterQuestionsPerFile,
                      tally);
        }
        gByLanguage[language] = std::move(tally);
    }
}

// The listed files of one real project, its whole folder indexed as a root.
void measureRealProject(benchmark::State& state, const std::string& project, const fs::path& folder) {
    for (auto _ : state) {
        const PackLanguages languages;
        std::vector<std::string> paths;
        const SymbolTable table = indexRoot(folder, languages, paths);
        std::mt19937 random(20261231);
        for (const RealFile& file : kRealFiles) {
            if (project != file.project) continue;
            Tally tally;
            if (fs::exists(folder / file.path))
                askInFile(folder, project, file.path, table, languages, random, kRealFirstQuestionsPerFile,
                          kRealLaterQuestionsPerFile, tally);
            else gSkipped.push_back(project + ": " + (folder / file.path).string() + " is missing");
            if (!tally.first.empty()) gByRealFile[project + "/" + file.path] = std::move(tally);
        }
    }
}

double worstOf(const std::map<std::string, Tally>& tallies, const std::function<double(const Tally&)>& figure) {
    double worst = -1;
    for (const auto& [name, tally] : tallies)
        if (!tally.first.empty()) worst = std::max(worst, figure(tally));
    return worst;
}

fs::path kitFolder() {
    if (const char* kit = std::getenv("TOLVAN_KIT")) return kit;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / ".cache/tolvanbox/kit";
}

void printTally(const std::string& name, const Tally& t) {
    std::printf(
        "%s: %zu files of %zu lines; first question in a file p99 %.2f ms, max %.2f ms (%zu); later questions "
        "p99 %.2f ms, max %.2f ms (%zu); %zu answered; %zu first answers unlike the whole tree's\n",
        name.c_str(), t.files, t.lines, tolvan::bench::percentile(t.first, 0.99),
        *std::max_element(t.first.begin(), t.first.end()), t.first.size(), tolvan::bench::percentile(t.later, 0.99),
        *std::max_element(t.later.begin(), t.later.end()), t.later.size(), t.answered, t.unlikeWhole);
}

}  // namespace

int main(int argc, char** argv) {
    registerGrammars();
    const fs::path scratch = fs::temp_directory_path() / ("tolvan-generated-bench-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    std::map<std::string, fs::path> folders;
    if (!onPath("protoc")) gSkipped.push_back("protoc is not installed (Debian package protobuf-compiler)");
    else folders = generate(scratch);
    for (const auto& [language, folder] : folders)
        benchmark::RegisterBenchmark(("Generated/" + language).c_str(),
                                     [language, folder](benchmark::State& s) { measureLanguage(s, language, folder); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    std::vector<std::string> realProjects;
    for (const RealFile& file : kRealFiles)
        if (std::find(realProjects.begin(), realProjects.end(), file.project) == realProjects.end())
            realProjects.push_back(file.project);
    for (const std::string& project : realProjects) {
        const fs::path folder = kitFolder() / project;
        if (!fs::exists(folder / "PINNED")) {
            gSkipped.push_back(project + ": " + folder.string() + " is missing (run scripts/fetch-kit)");
            continue;
        }
        benchmark::RegisterBenchmark(("Real/" + project).c_str(),
                                     [project, folder](benchmark::State& s) { measureRealProject(s, project, folder); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(scratch, ignored);

    for (const std::string& why : gSkipped) std::printf("skipped %s\n", why.c_str());
    if (gByLanguage.empty()) std::printf("skipped: no generated files to ask in\n");
    if (gByRealFile.empty()) std::printf("skipped: no real file to ask in (run scripts/fetch-kit)\n");
    if (gByLanguage.empty() && gByRealFile.empty()) return 0;
    for (const auto& [language, t] : gByLanguage)
        if (!t.first.empty()) printTally(language, t);
    for (const auto& [file, t] : gByRealFile) printTally(file, t);
    using namespace tolvan::bench;
    const auto p99OfFirst = [](const Tally& t) { return percentile(t.first, 0.99); };
    const auto maxOfFirst = [](const Tally& t) { return *std::max_element(t.first.begin(), t.first.end()); };
    const auto p99OfLater = [](const Tally& t) { return percentile(t.later, 0.99); };
    const double firstP99 = worstOf(gByLanguage, p99OfFirst);
    const double firstMax = worstOf(gByLanguage, maxOfFirst);
    const double laterP99 = worstOf(gByLanguage, p99OfLater);
    const double realFirstP99 = worstOf(gByRealFile, p99OfFirst);
    const double realFirstMax = worstOf(gByRealFile, maxOfFirst);
    const double realLaterP99 = worstOf(gByRealFile, p99OfLater);
    const auto unlike = [](const std::map<std::string, Tally>& tallies) {
        double sum = 0;
        for (const auto& [name, tally] : tallies) sum += static_cast<double>(tally.unlikeWhole);
        return sum;
    };
    std::printf("generated files: worst first question p99 %.2f ms, max %.2f ms; worst later question p99 %.2f ms\n",
                firstP99, firstMax, laterP99);
    std::printf("real files: worst first question p99 %.2f ms, max %.2f ms; worst later question p99 %.2f ms\n",
                realFirstP99, realFirstMax, realLaterP99);
    std::printf(
        "%s\n",
        goalLine({atMost("first_question_p99_ms", firstP99, 20), atMost("first_question_max_ms", firstMax, 20),
                  atMost("later_question_p99_ms", laterP99, 2), atMost("real_first_question_p99_ms", realFirstP99, 20),
                  atMost("real_first_question_max_ms", realFirstMax, 20),
                  atMost("real_later_question_p99_ms", realLaterP99, 2),
                  noGoal("first_unlike_whole", unlike(gByLanguage)),
                  noGoal("real_first_unlike_whole", unlike(gByRealFile))})
            .c_str());
    return 0;
}
