#include "TolvanDaemon/git/actions/MergeDriverGuard.h"

#include <map>
#include <string>

#include "TolvanCore/text/AsciiCase.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitConfigCache.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

void refuseMergeWithoutDrivers(const GitRunner& read, std::string_view what) {
    if (!GitRunner::isolatedWrite()) return;
    // The drivers an isolated run empties, by the name attributes give them.
    // A driver the user's own config also sets keeps the user's command.
    std::map<std::string, std::string, std::less<>> emptied;
    for (const GitConfigScan::Override& pair :
         GitConfigCache::shared().scan(read.repo).overrides(read.trustedDrivers)) {
        const std::string lower = lowerAscii(pair.key);
        if (!pair.value.empty() || !lower.starts_with("merge.") || !lower.ends_with(".driver")) continue;
        const std::size_t first = pair.key.find('.');
        const std::size_t last = pair.key.rfind('.');
        if (last > first + 1) emptied.emplace(pair.key.substr(first + 1, last - first - 1), pair.key);
    }
    if (emptied.empty()) return;

    // The attributes as git reads them for a merge of the checkout's files:
    // records of path, attribute and value, each ended by a NUL.
    GitRunner::Options paths;
    paths.input = read.run({"ls-files", "-z"}).data;
    const std::string records = read.run({"check-attr", "-z", "--stdin", "merge"}, paths).data;
    std::size_t at = 0;
    for (;;) {
        std::string_view piece[3];
        for (std::string_view& p : piece) {
            const std::size_t end = records.find('\0', at);
            if (end == std::string::npos) return;
            p = std::string_view(records).substr(at, end - at);
            at = end + 1;
        }
        if (const auto driver = emptied.find(piece[2]); driver != emptied.end())
            throw DaemonError::forbidden(
                std::string(piece[0]) + " is merged by this repo's own merge driver (" + driver->second +
                "), which does not run for another device: " + std::string(what) + " runs only on this computer");
    }
}

}  // namespace tolvan
