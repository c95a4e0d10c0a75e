// Task discovery over a generated project: 50 manifests spread over ten
// folders (package.json, Makefile, justfile, pyproject.toml, and a Taskfile
// or Cargo.toml, of realistic size), each folder listed and scanned as the
// command picker does. The goal is under 20 ms for the whole project.

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/tasks/ShellEcosystems.h"
#include "bench/support/BenchSummary.h"

namespace {

struct Folder {
    std::set<std::string> names;
    std::map<std::string, std::string> texts;
};

std::string word(std::mt19937& rng) {
    static const char* kWords[] = {"build", "test", "lint", "dev", "serve", "deploy", "check", "format", "docs", "db"};
    return std::string(kWords[rng() % 10]) + "-" + std::to_string(rng() % 1000);
}

std::vector<Folder> project() {
    std::mt19937 rng(42);
    std::vector<Folder> folders(10);
    for (Folder& f : folders) {
        std::string pkg = "{\n  \"name\": \"app\",\n  \"version\": \"1.0.0\",\n  \"scripts\": {\n";
        for (int i = 0; i < 40; ++i)
            pkg += "    \"" + word(rng) + "\": \"node scripts/run.js --flag " + std::to_string(i) + "\",\n";
        pkg += "    \"last\": \"x\"\n  },\n  \"dependencies\": {";
        for (int i = 0; i < 200; ++i)
            pkg += (i ? ", " : "") + std::string("\"dep") + std::to_string(i) + "\": \"^1.2.3\"";
        pkg += "}\n}\n";
        std::string make = ".PHONY: all\n";
        for (int i = 0; i < 60; ++i) make += word(rng) + ": deps ## Help for the target\n\t$(CC) -o $@ $^\n\n";
        std::string just = "set shell := [\"bash\", \"-c\"]\n";
        for (int i = 0; i < 40; ++i) just += word(rng) + " arg='x':\n  echo {{arg}}\n";
        std::string task = "version: '3'\ntasks:\n";
        for (int i = 0; i < 40; ++i) task += "  " + word(rng) + ":\n    cmds:\n      - go build ./...\n";
        std::string py = "[project]\nname = \"x\"\n[project.scripts]\n";
        for (int i = 0; i < 30; ++i) py += word(rng) + " = \"pkg.mod:main\"\n";
        py += "[tool.poe.tasks]\n";
        for (int i = 0; i < 30; ++i) py += word(rng) + " = \"pytest\"\n";
        py += "[tool.pytest.ini_options]\naddopts = \"-q\"\n";
        std::string cargo = "[package]\nname = \"x\"\n[dependencies]\nserde = \"1\"\n";
        for (int i = 0; i < 10; ++i) cargo += "[[bin]]\nname = \"" + word(rng) + "\"\npath = \"src/bin.rs\"\n";
        // Half the folders are Rust crates, the other half Go modules.
        const bool rust = (&f - folders.data()) % 2 == 0;
        f.texts = {{"package.json", pkg}, {"Makefile", make}, {"justfile", just}, {"pyproject.toml", py}};
        if (rust) {
            f.texts["Cargo.toml"] = cargo;
        } else {
            f.texts["Taskfile.yml"] = task;
        }
        f.names = {"src", "README.md", "yarn.lock", "uv.lock", "go.mod"};
        for (const auto& [name, text] : f.texts) f.names.insert(name);
    }
    return folders;
}

void BM_DiscoverProject(benchmark::State& state) {
    const std::vector<Folder> folders = project();
    std::size_t manifests = 0;
    for (const Folder& f : folders) manifests += f.texts.size();
    std::size_t entries = 0;
    for (auto _ : state) {
        entries = 0;
        for (const Folder& f : folders) {
            std::map<std::string, std::string> read;
            for (const std::string& name : tolvan::ShellEcosystems::filesToRead(f.names)) read[name] = f.texts.at(name);
            entries += tolvan::ShellEcosystems::scan(read, f.names).size();
        }
        benchmark::DoNotOptimize(entries);
    }
    state.counters["manifests"] = static_cast<double>(manifests);
    state.counters["entries"] = static_cast<double>(entries);
}

BENCHMARK(BM_DiscoverProject)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return tolvan::bench::runWithSummary(argc, argv, [](const tolvan::bench::Runs& runs) {
        const double ms = tolvan::bench::millisOf(runs, "BM_DiscoverProject");
        char line[160];
        std::snprintf(line, sizeof line, "ms %.2f (task discovery, %.0f manifests in 10 folders; goal under 20)", ms,
                      tolvan::bench::counterOf(runs, "BM_DiscoverProject", "manifests"));
        return tolvan::bench::withGoals(line, {tolvan::bench::atMost("discovery_ms", ms, 20)});
    });
}
