#pragma once
// The format git's "log" is run with for commit lists, and the reader of its
// output: one record per commit, fields separated by 0x1F and records ended
// by 0x1E, so no subject or name can break a record. Pure; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/git/log/GitCommit.h"

namespace tolvan {

struct GitLogFormat {
    // Hash, short hash, author name, author e-mail, author date (strict ISO
    // 8601), subject, parent hashes.
    static constexpr std::string_view format = "--format=%H%x1f%h%x1f%an%x1f%ae%x1f%aI%x1f%s%x1f%P%x1e";

    // The commits in output order. Never fails: a record without exactly
    // seven fields is left out and the others are kept.
    static std::vector<GitCommit> parse(std::string_view output);

    // The same commits read from git's raw output piece by piece as it
    // arrives, so the reading keeps pace with git instead of starting once
    // git is done: every whole record is read when its end comes, and what
    // follows the last end waits for the next piece. Invalid UTF-8 is
    // replaced as GitRunner's text() replaces it. add() for every piece
    // and then finish() give what parse() gives for the text of them all.
    // One thread at a time.
    class Reader {
    public:
        void add(std::string_view bytes);
        std::vector<GitCommit> finish();

    private:
        void readRecords(std::string_view records);

        std::string pending_;  // bytes after the last record end seen
        std::vector<GitCommit> commits_;
    };
};

}  // namespace tolvan
