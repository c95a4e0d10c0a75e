#pragma once
// Runs one find-in-files over the files of one root: reads them in parallel,
// lets the shared matcher find the matching lines of each, and answers the
// files with hits in path order. Which files are read and which hits are
// kept depend only on the paths, the files and the limit, never on how many
// processors there are or how the workers were scheduled: files count in
// the order given, and reading stops once the files before the current one
// hold more hits than the limit. Stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "TolvanCore/files/FileFinder.h"
#include "TolvanCore/files/TextMatcher.h"
#include "TolvanCore/files/TextSearchResult.h"

namespace tolvan {

class TextSearcher {
public:
    // Reading many small files is bound by the kernel's open and close, which
    // share one descriptor table per process: past about a dozen threads more
    // workers only wait on each other.
    static constexpr unsigned kMaxWorkers = 12;

    // `paths` are relative to `rootPath` (the root's real folder), in the
    // order the file index lists them; `limit` is at least 1. `workers` 0
    // takes the processors' count (at most kMaxWorkers). Throws
    // std::system_error (operation canceled) when `stop` is requested; the
    // stop reaches a match that is running, so the search ends soon after.
    // A file on which the matcher ran out of time keeps the hits found
    // before that, and the answer's `error` names the first such file. All
    // files of one search share `timeBudget` engine time units: once they
    // are spent the search stops and answers what it found, so a root full
    // of files on which a pattern runs away costs a few seconds, not a
    // second per file.
    static constexpr std::int64_t kRequestTimeUnits = 4 * TextMatcher::kTimeLimit;
    static TextSearchResult search(const std::string& root, const std::string& rootPath,
                                   const std::vector<std::string>& paths, const TextMatcher& matcher,
                                   std::int64_t limit, std::stop_token stop = {}, unsigned workers = 0,
                                   std::int64_t timeBudget = kRequestTimeUnits);
    // The same over the file index's list of a root, of which only the files
    // the matcher's mask allows are searched. The workers ask the mask, so a
    // large root's list is neither copied nor walked once more beforehand.
    static TextSearchResult searchListed(const std::string& root, const std::string& rootPath,
                                         const std::vector<FileFinder::Candidate>& files, const TextMatcher& matcher,
                                         std::int64_t limit, std::stop_token stop = {}, unsigned workers = 0,
                                         std::int64_t timeBudget = kRequestTimeUnits);

    // The matcher's outcome for the file at `path`, or none when it cannot be
    // opened or is no regular file. Opens without blocking (a FIFO never
    // stalls the search) and reads no more than the size it had when opened.
    static std::optional<TextMatcher::Outcome> scanFile(const std::string& path, const TextMatcher& matcher,
                                                        std::stop_token stop = {},
                                                        TextMatcher::TimeBudget* budget = nullptr);

private:
    // The i-th file's path. With `askMask` a worker asks the matcher's mask
    // before it reads a file; a file it refuses keeps no outcome.
    using PathOf = std::function<const std::string&(std::size_t)>;
    static TextSearchResult searchEach(const std::string& root, const std::string& rootPath, std::size_t fileCount,
                                       const PathOf& pathOf, bool askMask, const TextMatcher& matcher,
                                       std::int64_t limit, std::stop_token stop, unsigned workers,
                                       std::int64_t timeBudget);

    // scanFile for `path` relative to the open folder `folder` (or to the
    // working folder with AT_FDCWD).
    static std::optional<TextMatcher::Outcome> scanFileAt(int folder, const char* path, const TextMatcher& matcher,
                                                          std::stop_token stop, TextMatcher::TimeBudget* budget);
};

}  // namespace tolvan
