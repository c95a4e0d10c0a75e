#pragma once
// One git log left running between the pages of a long log and read a page
// at a time as the pages are asked for: a reader going down the log then
// costs git one walk, as git's own log does, instead of a process and a
// look-up of every commit per page, and git prints the next page into its
// pipe while the last one goes out. It ends with its owner, or by itself
// kLifetime after it started, so a log left unread holds no process.
//
// One caller at a time.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanDaemon/fs/FileHandle.h"

namespace tolvan {

class Child;
struct GitRunner;

class GitLogStream {
public:
    static constexpr std::chrono::seconds kLifetime{60};

    // git log with `args` (which print GitLogFormat's records), its first
    // record being the log's record number `position`. Throws as
    // GitRunner::start does.
    GitLogStream(const GitRunner& runner, const std::vector<std::string>& args, std::size_t position);
    ~GitLogStream();
    GitLogStream(const GitLogStream&) = delete;
    GitLogStream& operator=(const GitLogStream&) = delete;

    // The next `count` commits; fewer at the log's end, or once git stopped
    // or failed (the caller checks what it was given).
    std::vector<GitCommit> next(std::size_t count);
    // The number of the record next() hands out first.
    std::size_t position() const { return position_; }

private:
    std::shared_ptr<Child> child_;
    FileHandle output_;
    std::unique_ptr<char[]> buffer_;  // not a string: it would be cleared before each read
    std::string pending_;             // bytes read past the last record handed out
    std::size_t position_;
    bool ended_ = false;
};

}  // namespace tolvan
