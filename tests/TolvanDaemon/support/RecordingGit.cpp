/*
 * Puts a shell script in git's place that logs each argument list to a file and then runs the real
 * git. The constructor writes the script, hands it to FakeGit and empties the log. The queries
 * cache nothing: runs() parses the log afresh, and calls() and folders() are drawn from its
 * result, so their entries line up by position as long as no run lands between the two calls.
 */
#include "tests/TolvanDaemon/support/RecordingGit.h"

#include <fstream>
#include <iterator>

#include "tests/TolvanDaemon/support/GitSandbox.h"

namespace tolvan::testing {

RecordingGit::RecordingGit(const std::string& prelude) : log_(dir_ / "calls.log") {
    // Each argument ends with 0x1F and each run with 0x1E. A run is written
    // with one append, so runs of git processes started at the same time
    // never interleave.
    const std::filesystem::path script = dir_ / "git";
    // The log entry is appended before the prelude runs, so a command the prelude answers itself
    // by exiting early is still recorded.
    writeScript(script,
                "rec=''\nfor a in \"$@\"; do rec=\"$rec$a$(printf '\\037')\"; done\n"
                "printf '%s\\036' \"$rec\" >> '" +
                    log_.string() + "'\n" + prelude + "\nexec /usr/bin/git \"$@\"\n");
    fake_ = std::make_unique<FakeGit>(script);
    clear();
}

// Defaulted here because unique_ptr needs the complete FakeGit to delete it, and the header only
// forward-declares it.
RecordingGit::~RecordingGit() = default;

std::vector<RecordingGit::Run> RecordingGit::runs() const {
    std::ifstream in(log_, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Run> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\x1e', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> args;
        for (std::size_t a = start; a < end;) {
            const std::size_t stop = text.find('\x1f', a);
            // A separator past this run's end belongs to a later run.
            if (stop == std::string::npos || stop > end) break;
            args.push_back(text.substr(a, stop - a));
            a = stop + 1;
        }
        start = end + 1;
        Run run;
        std::size_t i = 0;
        // Strips the leading pairs: "-C /r -c k=v status" gives folder "/r" and args {"status"}.
        // With several -C pairs the last one is kept.
        while (i + 1 < args.size() && (args[i] == "-C" || args[i] == "-c")) {
            if (args[i] == "-C") run.folder = args[i + 1];
            i += 2;
        }
        run.args.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
        if (run.args.size() == 1 && run.args[0] == "--version") continue;
        out.push_back(std::move(run));
    }
    return out;
}

std::vector<std::vector<std::string>> RecordingGit::calls() const {
    std::vector<std::vector<std::string>> out;
    for (Run& run : runs()) out.push_back(std::move(run.args));
    return out;
}

std::vector<std::vector<std::string>> RecordingGit::calls(const std::string& command) const {
    std::vector<std::vector<std::string>> out;
    for (std::vector<std::string>& args : calls()) {
        std::size_t i = 0;
        // The flag is skipped for the comparison but stays in the returned arguments.
        if (i < args.size() && args[i] == "--literal-pathspecs") ++i;
        if (i < args.size() && args[i] == command) out.push_back(std::move(args));
    }
    return out;
}

std::vector<std::string> RecordingGit::folders() const {
    std::vector<std::string> out;
    for (const Run& run : runs()) out.push_back(run.folder);
    return out;
}

void RecordingGit::clear() { std::ofstream(log_, std::ios::binary | std::ios::trunc); }

}  // namespace tolvan::testing
