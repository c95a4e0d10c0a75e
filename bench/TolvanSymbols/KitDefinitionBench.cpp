// Go to definition on real projects nobody here wrote, against each
// language's own server: the kit's projects (scripts/fetch-kit puts them in
// ~/.cache/tolvanbox/kit, or $TOLVAN_KIT) are indexed with the installed
// packs, and at every recorded site (bench/TolvanSymbols/kit/<project>.json)
// the question is read from the text as the editor reads it and asked of the
// root's symbol table as the box asks it. Prints, per project and per
// language, how often the first answer is the server's and the time per
// question; the closing lines hold the worst language, the whole kit and its
// worst project. A project whose folder is missing is skipped with the
// reason. TOLVAN_KIT_MISSES=1 lists every miss; TOLVAN_KIT_SLOW=<ms> lists
// every question that took at least that long.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "TolvanCore/symbols/DefinitionResolver.h"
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

struct Tally {
    std::size_t sites = 0;
    std::size_t matched = 0;
    std::size_t crossFile = 0;
    std::size_t crossMatched = 0;
    std::vector<double> millis;
    // The questions after the first in their file: the first parses the
    // file, the later ones find its tree kept.
    std::vector<double> laterMillis;

    void add(const Tally& other) {
        sites += other.sites;
        matched += other.matched;
        crossFile += other.crossFile;
        crossMatched += other.crossMatched;
        millis.insert(millis.end(), other.millis.begin(), other.millis.end());
        laterMillis.insert(laterMillis.end(), other.laterMillis.begin(), other.laterMillis.end());
    }
    double share() const { return sites ? 100.0 * static_cast<double>(matched) / static_cast<double>(sites) : 0; }
    double crossShare() const {
        return crossFile ? 100.0 * static_cast<double>(crossMatched) / static_cast<double>(crossFile) : 0;
    }
    double quantile(double q) const { return quantileOf(millis, q); }
    double laterQuantile(double q) const { return quantileOf(laterMillis, q); }
    static double quantileOf(const std::vector<double>& values, double q) {
        if (values.empty()) return 0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
    }
};

struct KitProject {
    std::string name;
    std::string language;
    std::string server;
    nlohmann::json sites;
    fs::path folder;
};

std::map<std::string, Tally> gByProject;
std::map<std::string, Tally> gByLanguage;
std::vector<std::string> gSkipped;

std::string kitReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void registerKitGrammars() {
    for (const char* id :
         {"python", "typescript", "tsx", "javascript", "go", "php", "bash", "rust", "c", "cpp", "java"}) {
        const PackManifestEntry* e = PackManifest::entry(id);
        if (!e || !e->url || !e->url->starts_with("file://")) continue;
        GrammarCache::shared().registerFile(
            id, GrammarFile{e->url->substr(7), e->version, e->symbol.value_or(id), e->sha256.value_or(""), e->size});
    }
}

// Every file of the project as the box would index it: never node_modules,
// nor the kit's own notes.
SymbolTable indexProject(const fs::path& folder, const PackLanguages& languages) {
    std::vector<std::string> paths;
    SymbolTable table = bench::scanFolder(folder, languages, {"PINNED", "sites.json", "reference.json"}, paths);
    table.setPaths(paths);
    return table;
}

void measureProject(benchmark::State& state, const KitProject& project) {
    for (auto _ : state) {
        const PackLanguages languages;
        const SymbolTable table = indexProject(project.folder, languages);
        std::map<std::string, std::string> texts;
        Tally tally;
        for (const nlohmann::json& site : project.sites) {
            const std::string file = site.at("file");
            auto [at, fresh] = texts.try_emplace(file);
            if (fresh) at->second = kitReadFile(project.folder / file);
            const std::string& text = at->second;
            const std::u16string units = utf16FromUtf8(text);
            const std::int64_t line = site.at("line");
            const std::int64_t column = site.at("column");
            const std::string expected = site.at("expected").at("file").get<std::string>() + ":" +
                                         std::to_string(site.at("expected").at("line").get<int>());

            const auto started = std::chrono::steady_clock::now();
            std::string first = "nothing";
            // The editor's reading of the caret gives the access and the
            // receiver; where it reads no name (a PHP variable), the name and
            // the position are asked alone, as the fixtures' accuracy tests do.
            const std::string name = site.at("name");
            auto query = DefinitionResolver::query(units, utf16OffsetOfLine(line, column, units), file, true);
            if (!query || query->name != name) {
                query.emplace();
                query->name = name;
                query->context = SymbolContext{.path = file, .line = line, .column = column};
            }
            const std::vector<SymbolHit> hits =
                SymbolDefinitions::lookup(table, project.name, query->name, query->context, text, languages);
            if (!hits.empty()) first = hits.front().path + ":" + std::to_string(hits.front().line);
            const double millis =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            tally.millis.push_back(millis);
            if (!fresh) tally.laterMillis.push_back(millis);
            // A large file's first question parses the part it is in and
            // leaves the whole file to a thread of its own; a person's next
            // question comes a moment later, when that tree is kept.
            if (fresh) languages.settle();
            if (const char* slow = std::getenv("TOLVAN_KIT_SLOW"); slow && millis >= std::atof(slow))
                std::fprintf(stderr, "slow %s %s:%lld:%lld %s: %.2f ms%s\n", project.name.c_str(), file.c_str(),
                             static_cast<long long>(line), static_cast<long long>(column), name.c_str(), millis,
                             fresh ? " (first question in the file)" : "");

            const bool cross = site.at("expected").at("file").get<std::string>() != file;
            ++tally.sites;
            tally.crossFile += cross ? 1 : 0;
            if (first == expected) {
                ++tally.matched;
                tally.crossMatched += cross ? 1 : 0;
            } else if (std::getenv("TOLVAN_KIT_MISSES")) {
                std::fprintf(stderr, "miss %s %s:%lld:%lld %s (%s): box %s, server %s\n", project.name.c_str(),
                             file.c_str(), static_cast<long long>(line), static_cast<long long>(column),
                             site.at("name").get<std::string>().c_str(), site.value("kind", "-").c_str(), first.c_str(),
                             expected.c_str());
            }
        }
        gByProject[project.name] = tally;
        gByLanguage[project.language].add(tally);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerKitGrammars();
    const char* kitEnv = std::getenv("TOLVAN_KIT");
    const char* home = std::getenv("HOME");
    const fs::path kit = kitEnv ? fs::path(kitEnv) : fs::path(home ? home : "/") / ".cache/tolvanbox/kit";
    const fs::path answers = TOLVAN_KIT_ANSWERS;

    std::vector<KitProject> projects;
    for (const auto& entry : fs::directory_iterator(answers)) {
        if (entry.path().extension() != ".json") continue;
        const nlohmann::json reference = nlohmann::json::parse(kitReadFile(entry.path()));
        KitProject p{entry.path().stem().string(), reference.at("language"), reference.at("server"),
                     reference.at("sites"), kit / entry.path().stem()};
        if (!fs::exists(p.folder / "PINNED")) {
            gSkipped.push_back(p.name + ": " + p.folder.string() + " is missing (run scripts/fetch-kit)");
            continue;
        }
        projects.push_back(std::move(p));
    }
    std::sort(projects.begin(), projects.end(),
              [](const KitProject& a, const KitProject& b) { return a.name < b.name; });
    for (const KitProject& p : projects)
        benchmark::RegisterBenchmark(("Kit/" + p.name).c_str(), [&p](benchmark::State& s) { measureProject(s, p); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const std::string& why : gSkipped) std::printf("skipped %s\n", why.c_str());
    if (projects.empty()) {
        std::printf("skipped: no project of the kit is fetched (run scripts/fetch-kit)\n");
        return 0;
    }
    for (const KitProject& p : projects) {
        const Tally& t = gByProject[p.name];
        std::printf(
            "%s (%s): %.1f%% of %zu sites match %s, cross-file %.1f%% of %zu; median %.2f ms, p99 %.2f ms, "
            "p99 after a file's first question %.2f ms\n",
            p.name.c_str(), p.language.c_str(), t.share(), t.sites, p.server.c_str(), t.crossShare(), t.crossFile,
            t.quantile(0.5), t.quantile(0.99), t.laterQuantile(0.99));
    }
    std::string worst;
    for (const auto& [language, t] : gByLanguage) {
        std::printf(
            "%s: %.1f%% of %zu sites, cross-file %.1f%% of %zu; median %.2f ms, p99 %.2f ms, "
            "p99 after a file's first question %.2f ms\n",
            language.c_str(), t.share(), t.sites, t.crossShare(), t.crossFile, t.quantile(0.5), t.quantile(0.99),
            t.laterQuantile(0.99));
        if (worst.empty() || t.share() < gByLanguage[worst].share()) worst = language;
    }
    const Tally& w = gByLanguage[worst];
    Tally all;
    for (const auto& [language, t] : gByLanguage) all.add(t);
    // A language's share can hide one project far below the rest: the worst
    // project is a figure of its own, taken among the projects measured
    // against their language's server. C++ is measured against clangd and
    // has a goal of its own.
    std::string worstProject;
    for (const KitProject& p : projects) {
        const Tally& t = gByProject[p.name];
        if (p.language != "cpp" && t.sites > 0 &&
            (worstProject.empty() || t.share() < gByProject[worstProject].share()))
            worstProject = p.name;
    }
    const double worstProjectShare = worstProject.empty() ? -1 : gByProject[worstProject].share();
    const auto monorepo = gByProject.find("tanstack");
    std::printf("kit: worst language %s, first answer right at %.1f%% of %zu sites; p99 %.2f ms\n", worst.c_str(),
                w.share(), w.sites, all.quantile(0.99));
    std::printf(
        "kit: %.1f%% of %zu sites, cross-file %.1f%% of %zu; worst project %s at %.1f%%; p99 after a file's first "
        "question %.2f ms\n",
        all.share(), all.sites, all.crossShare(), all.crossFile, worstProject.c_str(), worstProjectShare,
        all.laterQuantile(0.99));
    using namespace tolvan::bench;
    const auto shareOf = [](const std::string& language) {
        const auto it = gByLanguage.find(language);
        return it == gByLanguage.end() || it->second.sites == 0 ? -1.0 : it->second.share();
    };
    std::vector<Goal> goals = {
        atLeast("typescript_match_pct", shareOf("typescript"), 95),
        atLeast("cpp_match_pct", shareOf("cpp"), 80),
        atLeast("ts_monorepo_cross_file_pct", monorepo == gByProject.end() ? -1 : monorepo->second.crossShare(), 90),
        atMost("question_p50_ms", all.quantile(0.5), 5),
        atMost("question_p99_ms", all.quantile(0.99), 20),
        atLeast("kit_match_pct", all.share(), 97),
        atLeast("worst_project_match_pct", worstProjectShare, 93),
        atLeast("kit_cross_file_pct", all.crossFile ? all.crossShare() : -1, 95),
        atMost("warm_question_p99_ms", all.laterQuantile(0.99), 2)};
    // The kit's figure can hide one language's slow questions behind the
    // many quick ones of the others: each language's warm p99 is a goal too.
    for (const auto& [language, t] : gByLanguage)
        goals.push_back(
            atMost(language + "_warm_question_p99_ms", t.laterMillis.empty() ? -1 : t.laterQuantile(0.99), 2));
    std::printf("%s\n", goalLine(goals).c_str());
    return 0;
}
