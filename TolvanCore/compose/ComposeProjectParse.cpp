// ComposeProject::parse and its steps: the services of a folder's compose
// files with their working folders, ports and bind mounts.

#include "TolvanCore/compose/ComposeProject.h"

#include <algorithm>
#include <limits>

#include "TolvanCore/compose/ComposeEnv.h"
#include "TolvanCore/compose/MiniYAML.h"
#include "TolvanCore/text/AsciiCase.h"

namespace tolvan {
namespace {

// Strips spaces and tabs at both ends and returns a view into the caller's text.
std::string_view trimPortBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Keeps empty pieces and always returns at least one, so callers may read pieces[0] unchecked: ""
// gives one empty piece, "a::b" gives a, an empty piece and b. The pieces are views, so the text
// split must outlive them.
std::vector<std::string_view> splitAll(std::string_view s, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(s.substr(start));
            return pieces;
        }
        pieces.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// An optional sign and one or more digits, nothing else.
std::optional<std::int64_t> wholeDecimal(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        // Tests before multiplying, so the sum cannot overflow: at 922337203685477580 a further 7
        // still fits and an 8 is refused.
        if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // value is at most the largest int64, so negating it cannot overflow.
    return negative ? -value : value;
}

// None when the key is missing or its value is not a string; a string that substitutes to nothing
// gives "" instead, which callers treat separately.
std::optional<std::string> substitutedString(const YAMLValue* value, const ComposeEnv::Environment& env) {
    if (!value || !value->stringValue()) return std::nullopt;
    return ComposeEnv::interpolate(*value->stringValue(), env);
}

// Reads [host:]published:target[/protocol], where either port may be a range. Text that does not
// fit gives an empty list, not an error.
std::vector<ComposePort> shortFormPorts(std::string_view written, const ComposeEnv::Environment& env) {
    // Substitution comes first, so a variable may supply several parts at once, colons included.
    // The views below point into this string.
    const std::string substituted = ComposeEnv::interpolate(written, env);
    const std::string_view text = trimPortBlanks(substituted);
    std::string proto = "tcp";
    std::string_view rest = text;
    if (const std::size_t slash = text.rfind('/'); slash != std::string_view::npos) {
        proto = lowerAscii(text.substr(slash + 1));
        rest = text.substr(0, slash);
    }
    std::optional<std::string> host;
    // A bracketed address is taken off before the split because it holds colons itself:
    // [::1]:8080:80 gives host ::1 and leaves 8080:80, which then splits into two pieces.
    if (!rest.empty() && rest.front() == '[') {
        if (const std::size_t close = rest.find(']'); close != std::string_view::npos) {
            host = std::string(rest.substr(1, close - 1));
            rest = rest.substr(close + 1);
            while (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
        }
    }
    const std::vector<std::string_view> pieces = splitAll(rest, ':');
    std::string_view published, target;
    if (pieces.size() == 3) {
        host = std::string(pieces[0]);
        published = pieces[1];
        target = pieces[2];
    } else if (pieces.size() == 2) {
        published = pieces[0];
        target = pieces[1];
    } else {
        // A lone port such as 80 names no fixed port on the host, so there is nothing to list.
        return {};
    }
    const auto publishedPorts = ComposeProject::portRange(published);
    const auto targetPorts = ComposeProject::portRange(target);
    // Ranges pair up one to one: 8000-8002:9000-9002 gives three ports, while 8000-8002:80 gives
    // none.
    if (!publishedPorts || !targetPorts || publishedPorts->size() != targetPorts->size()) return {};
    // An empty host means every address, which ComposePort stores as none.
    if (host && host->empty()) host.reset();
    std::vector<ComposePort> ports;
    for (std::size_t i = 0; i < publishedPorts->size(); ++i)
        ports.push_back({host, (*publishedPorts)[i], (*targetPorts)[i], proto});
    return ports;
}

// Reads the mapping form, which yields one port or nothing; target and published must both be
// present and numeric.
std::vector<ComposePort> longFormPort(const YAMLValue& item, const ComposeEnv::Environment& env) {
    const auto target = substitutedString(item.lookup("target"), env);
    const auto targetPort = target ? wholeDecimal(*target) : std::nullopt;
    if (!targetPort) return {};
    const auto published = substitutedString(item.lookup("published"), env);
    const auto publishedPorts = published ? ComposeProject::portRange(*published) : std::nullopt;
    // Only a single published port is accepted here, since there is one target to pair it with; a
    // range such as 8000-8001 gives nothing.
    if (!publishedPorts || publishedPorts->size() != 1) return {};
    ComposePort port;
    port.host = substitutedString(item.lookup("host_ip"), env);
    if (port.host && port.host->empty()) port.host.reset();
    port.published = publishedPorts->front();
    port.target = *targetPort;
    if (const auto proto = substitutedString(item.lookup("protocol"), env)) port.proto = lowerAscii(*proto);
    return {port};
}

}  // namespace

// The pointer goes into the services vector, so it is good only until that vector changes or the
// project is destroyed.
const ComposeServiceSpec* ComposeProject::service(std::string_view wanted) const {
    for (const ComposeServiceSpec& spec : services)
        if (spec.name == wanted) return &spec;
    return nullptr;
}

std::optional<std::vector<std::int64_t>> ComposeProject::portRange(std::string_view text) {
    // Only the outer blanks are trimmed: "80 - 90" is refused because the piece "80 " is not a
    // whole number.
    const std::vector<std::string_view> pieces = splitAll(trimPortBlanks(text), '-');
    if (pieces.size() > 2) return std::nullopt;
    const auto first = wholeDecimal(pieces[0]);
    // A leading minus also ends here: "-5" splits into an empty piece and 5, and the empty piece
    // is no number.
    if (!first || *first < 1 || *first > 65535) return std::nullopt;
    std::int64_t last = *first;
    if (pieces.size() == 2) {
        const auto second = wholeDecimal(pieces[1]);
        // The range must not run backwards and holds at most 1000 ports, which bounds the list
        // built below: 8000-8999 passes, 8000-9000 does not.
        if (!second || *second < *first || *second > 65535 || *second - *first > 999) return std::nullopt;
        last = *second;
    }
    std::vector<std::int64_t> ports;
    for (std::int64_t p = *first; p <= last; ++p) ports.push_back(p);
    return ports;
}

std::vector<ComposePort> ComposeProject::ports(const YAMLValue& item, const Environment& env) {
    if (const std::string* text = item.stringValue()) return shortFormPorts(*text, env);
    if (item.mapValue()) return longFormPort(item, env);
    return {};
}

// Tells a host path from a named volume by its start alone: ./data is a path, data is a volume
// name. substr shortens itself on short text, so an empty source is simply false.
bool ComposeProject::isHostPath(std::string_view source) {
    return source == "." || source == ".." || source == "~" || source.substr(0, 2) == "./" ||
           source.substr(0, 3) == "../" || source.substr(0, 1) == "/" || source.substr(0, 2) == "~/";
}

std::string ComposeProject::hostPath(std::string_view source, std::string_view dir,
                                     const std::optional<std::string>& home) {
    // Dropping just the "~" keeps the slash: home /home/u with ~/data gives /home/u/data.
    if (home && (source == "~" || source.substr(0, 2) == "~/"))
        return ComposeServiceSpec::normalize(*home + std::string(source.substr(1)));
    if (source.substr(0, 1) == "/") return ComposeServiceSpec::normalize(source);
    // Other sources are taken as relative to dir, so dir should already be the project's
    // normalised folder, as parse passes it.
    return ComposeServiceSpec::normalize(std::string(dir) + "/" + std::string(source));
}

// Takes the short text source:target[:options] or the mapping form with type "bind". None means
// the item is no usable bind mount, and parse skips it.
std::optional<ComposeMount> ComposeProject::mount(const YAMLValue& item, std::string_view dir, const Environment& env,
                                                  const std::optional<std::string>& home) {
    if (const std::string* written = item.stringValue()) {
        const std::string text = ComposeEnv::interpolate(*written, env);
        const std::vector<std::string_view> pieces = splitAll(text, ':');
        // A single piece is a container path with no host side, and a source that is not a host
        // path is a named volume.
        if (pieces.size() < 2 || !isHostPath(pieces[0])) return std::nullopt;
        ComposeMount mount{hostPath(pieces[0], dir, home), std::string(pieces[1]), false};
        // Options are a comma list, so "ro" also counts in ./a:/b:z,ro; other options are ignored.
        if (pieces.size() > 2)
            for (const std::string_view option : splitAll(pieces[2], ','))
                if (option == "ro") mount.readOnly = true;
        return mount;
    }
    if (!item.mapValue()) return std::nullopt;
    const YAMLValue* type = item.lookup("type");
    if (!type || !type->stringValue() || *type->stringValue() != "bind") return std::nullopt;
    const auto source = substitutedString(item.lookup("source"), env);
    const auto target = substitutedString(item.lookup("target"), env);
    if (!source || !target) return std::nullopt;
    // The type already says bind, so isHostPath is not asked: a source of data becomes a folder
    // under dir.
    ComposeMount mount{hostPath(*source, dir, home), *target, false};
    if (const YAMLValue* readOnly = item.lookup("read_only"); readOnly && readOnly->stringValue()) {
        const std::string word = lowerAscii(*readOnly->stringValue());
        mount.readOnly = word == "true" || word == "yes" || word == "on";
    }
    return mount;
}

// Merges the files in the order given, so the override must come after the base. Each file's
// services are laid over those already collected, while a service new to the project is appended.
ComposeProject ComposeProject::parse(std::string_view dir, const std::vector<File>& files, const Environment& env,
                                     const std::optional<std::string>& home) {
    ComposeProject project;
    project.dir = ComposeServiceSpec::normalize(dir);
    std::vector<std::string> problems;
    for (const auto& [fileName, text] : files) {
        // Recorded before parsing, so a file that fails is still listed in files.
        project.files.push_back(fileName);
        YAMLValue document;
        try {
            document = MiniYAML::parse(text);
        } catch (const MiniYAML::Failure& failure) {
            // A rejected file does not stop the others; its message waits here until all files are
            // read.
            problems.push_back(fileName + ": " + failure.description());
            continue;
        }
        if (!document.mapValue()) continue;
        // A later file's name replaces an earlier one, but a file without a name leaves it as it
        // was.
        if (const auto name = substitutedString(document.lookup("name"), env)) project.name = name;
        const YAMLValue* services = document.lookup("services");
        if (!services || !services->mapValue()) continue;
        for (const YAMLEntry& entry : *services->mapValue()) {
            // The iterator is used again after the merge, so nothing may be added to
            // project.services until then.
            auto existing = std::find_if(project.services.begin(), project.services.end(),
                                         [&](const ComposeServiceSpec& s) { return s.name == entry.key; });
            ComposeServiceSpec spec;
            spec.name = entry.key;
            // Starting from a copy of the earlier declaration keeps every setting the later file
            // does not mention.
            if (existing != project.services.end()) spec = *existing;
            const YAMLValue& settings = entry.value;
            if (auto v = substitutedString(settings.lookup("working_dir"), env)) spec.workingDir = std::move(v);
            if (auto v = substitutedString(settings.lookup("image"), env)) spec.image = std::move(v);
            if (auto v = substitutedString(settings.lookup("container_name"), env)) spec.containerName = std::move(v);
            // Ports add up across files, and a port equal in all its fields is kept once. An
            // override can therefore add a port but not remove one.
            if (const YAMLValue* list = settings.lookup("ports"); list && list->listValue()) {
                for (const YAMLValue& item : *list->listValue())
                    for (ComposePort& port : ports(item, env))
                        if (std::find(spec.ports.begin(), spec.ports.end(), port) == spec.ports.end())
                            spec.ports.push_back(std::move(port));
            }
            if (const YAMLValue* list = settings.lookup("volumes"); list && list->listValue()) {
                for (const YAMLValue& item : *list->listValue()) {
                    auto m = mount(item, project.dir, env, home);
                    if (!m) continue;
                    // The container path identifies a mount: ./a:/data followed by ./b:/data
                    // leaves only ./b, placed at the end of the list.
                    std::erase_if(spec.mounts, [&](const ComposeMount& old) { return old.target == m->target; });
                    spec.mounts.push_back(std::move(*m));
                }
            }
            if (existing != project.services.end()) {
                *existing = std::move(spec);
            } else {
                project.services.push_back(std::move(spec));
            }
        }
    }
    if (!problems.empty()) {
        std::string joined;
        // Two failing files give one text, each part led by its file name and parted by "; ".
        for (const std::string& p : problems) joined += (joined.empty() ? "" : "; ") + p;
        project.problem = joined;
    }
    return project;
}

}  // namespace tolvan
