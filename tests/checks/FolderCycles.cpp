// Fails when the folders of a module include each other in a cycle: a
// folder may use the folders below it, never one that uses it back, so each
// folder can be read, built and tested over the ones it stands on. Folders
// are compared at two depths: the module's own folders (git, client), and
// within each of them its folders (git/actions beside git's own files).
// Reads only the include lines written from the repository root.
//
//   FolderCycles ROOT MODULE... [--untangling MODULE...]
//
// A module after --untangling still has cycles that are being taken apart:
// its cycles are printed and do not fail, but a module on that list with no
// cycle left fails, so the list only shrinks.
//
//   FolderCycles --files-per-folder N ROOT FOLDER...
//
// Fails when a folder at or below one of the FOLDERs holds more than N
// source files (.h, .cpp, .mm, .c) of its own, naming each such folder: a
// folder that size is read as a list, not as one concern.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The path an `#include "..."` line names, if the line is one.
std::optional<std::string> includedPath(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return std::nullopt;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::nullopt;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return std::nullopt;
    const size_t end = line.find('"', at + 1);
    if (end == std::string::npos) return std::nullopt;
    return line.substr(at + 1, end - at - 1);
}

// The folder a path below the module lies in, cut to its first `depth`
// names; "." for a file at the module's top.
std::string folderOf(const std::string& belowModule, int depth) {
    size_t end = 0;
    for (int level = 0; level < depth; ++level) {
        const size_t slash = belowModule.find('/', level == 0 ? 0 : end + 1);
        if (slash == std::string::npos) break;
        end = slash;
    }
    return end == 0 ? std::string(".") : belowModule.substr(0, end);
}

// The module's own folder a folder lies in.
std::string topOf(const std::string& folder) { return folder.substr(0, folder.find('/')); }

struct FolderGraph {
    // For each edge, one include that makes it, to name in the report.
    std::map<std::string, std::map<std::string, std::string>> edges;
    std::set<std::string> folders;
};

FolderGraph readModule(const fs::path& root, const std::string& module, int depth) {
    FolderGraph graph;
    const fs::path base = root / module;
    const std::string prefix = module + "/";
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".mm") continue;
        const std::string file = fs::relative(entry.path(), base).generic_string();
        const std::string from = folderOf(file, depth);
        graph.folders.insert(from);
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const auto path = includedPath(line);
            if (!path || path->rfind(prefix, 0) != 0) continue;
            const std::string to = folderOf(path->substr(prefix.size()), depth);
            if (to == from) continue;
            graph.folders.insert(to);
            graph.edges[from].emplace(to, file + " includes \"" + *path + "\"");
        }
    }
    return graph;
}

// Tarjan's strongly connected components with more than one folder.
class Components {
public:
    explicit Components(const FolderGraph& graph) : graph_(graph) {
        for (const auto& folder : graph.folders)
            if (!index_.count(folder)) visit(folder);
    }
    const std::vector<std::vector<std::string>>& cycles() const { return cycles_; }

private:
    void visit(const std::string& v) {
        index_[v] = low_[v] = next_++;
        stack_.push_back(v);
        onStack_.insert(v);
        if (const auto out = graph_.edges.find(v); out != graph_.edges.end()) {
            for (const auto& [w, why] : out->second) {
                if (!index_.count(w)) {
                    visit(w);
                    low_[v] = std::min(low_[v], low_[w]);
                } else if (onStack_.count(w)) {
                    low_[v] = std::min(low_[v], index_[w]);
                }
            }
        }
        if (low_[v] != index_[v]) return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack_.back();
            stack_.pop_back();
            onStack_.erase(w);
            component.push_back(w);
        } while (w != v);
        if (component.size() > 1) {
            std::sort(component.begin(), component.end());
            cycles_.push_back(std::move(component));
        }
    }

    const FolderGraph& graph_;
    std::map<std::string, int> index_;
    std::map<std::string, int> low_;
    std::vector<std::string> stack_;
    std::set<std::string> onStack_;
    int next_ = 0;
    std::vector<std::vector<std::string>> cycles_;
};

// One shortest way from the component's first folder back to itself.
std::vector<std::string> oneLoop(const FolderGraph& graph, const std::vector<std::string>& component) {
    const std::set<std::string> members(component.begin(), component.end());
    const std::string start = component.front();
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> frontier{start};
    while (!frontier.empty()) {
        std::vector<std::string> next;
        for (const auto& v : frontier) {
            const auto out = graph.edges.find(v);
            if (out == graph.edges.end()) continue;
            for (const auto& [w, why] : out->second) {
                if (!members.count(w)) continue;
                if (w == start) {
                    std::vector<std::string> loop{start};
                    for (std::string at = v; at != start; at = cameFrom[at]) loop.insert(loop.begin() + 1, at);
                    loop.push_back(start);
                    return loop;
                }
                if (cameFrom.emplace(w, v).second) next.push_back(w);
            }
        }
        frontier = std::move(next);
    }
    return {};
}

bool isSource(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".mm" || ext == ".c";
}

// The folders at or below `top` that hold more than `most` source files.
int countOversizedFolders(const fs::path& root, const std::string& top, long most) {
    int failures = 0;
    std::vector<fs::path> folders{root / top};
    for (const auto& entry : fs::recursive_directory_iterator(root / top))
        if (entry.is_directory()) folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
        long files = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && isSource(entry.path())) ++files;
        if (files <= most) continue;
        std::cout << fs::relative(folder, root).generic_string() << " holds " << files << " source files, more than "
                  << most << ": split it by concern\n";
        ++failures;
    }
    return failures;
}

int checkFolderSizes(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: FolderCycles --files-per-folder N ROOT FOLDER...\n";
        return 2;
    }
    const long most = std::stol(argv[2]);
    const fs::path root = argv[3];
    int failures = 0;
    for (int i = 4; i < argc; ++i) {
        if (!fs::is_directory(root / argv[i])) {
            std::cout << argv[i] << ": no such folder under " << root.string() << "\n";
            ++failures;
            continue;
        }
        failures += countOversizedFolders(root, argv[i], most);
    }
    return failures == 0 ? 0 : 1;
}

// Prints the module's cycles at `depth`; at the second depth only those
// inside one of the module's own folders, since a cycle across two of them
// is one of the first depth and printed there. Answers how many it printed.
int printCycles(const fs::path& root, const std::string& module, int depth, bool stillUntangling) {
    const FolderGraph graph = readModule(root, module, depth);
    const Components components(graph);
    int printed = 0;
    for (const auto& component : components.cycles()) {
        const std::string top = topOf(component.front());
        const bool withinOne = std::all_of(component.begin(), component.end(),
                                           [&](const std::string& folder) { return topOf(folder) == top; });
        if (depth > 1 && !withinOne) continue;
        ++printed;
        std::cout << module << (stillUntangling ? " (still to untangle)" : "") << ": " << component.size()
                  << " folders include each other:";
        for (const auto& folder : component) std::cout << " " << folder;
        std::cout << "\n  for example:\n";
        const auto loop = oneLoop(graph, component);
        for (size_t i = 0; i + 1 < loop.size(); ++i)
            std::cout << "    " << loop[i] << " -> " << loop[i + 1] << ": " << graph.edges.at(loop[i]).at(loop[i + 1])
                      << "\n";
    }
    return printed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--files-per-folder") return checkFolderSizes(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: FolderCycles ROOT MODULE... [--untangling MODULE...]\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<std::pair<std::string, bool>> modules;
    bool untangling = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--untangling") {
            untangling = true;
            continue;
        }
        modules.emplace_back(arg, untangling);
    }
    int failures = 0;
    for (const auto& [module, stillUntangling] : modules) {
        if (!fs::is_directory(root / module)) {
            std::cout << module << ": no such folder under " << root.string() << "\n";
            ++failures;
            continue;
        }
        int cycles = 0;
        for (int depth = 1; depth <= 2; ++depth) cycles += printCycles(root, module, depth, stillUntangling);
        if (cycles == 0 && stillUntangling) {
            std::cout << module << " has no folder cycle left: take it off the list of modules to untangle\n";
            ++failures;
        }
        if (cycles > 0 && !stillUntangling) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
