// git diff of one file, and the -z change lists (--raw with --numstat, or
// --name-status and --numstat apart, split at a 0x01 byte).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanCore/gitparsers/GitDiffParser.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.takeByte();
    switch (choice % 3) {
        case 0: {
            // Small limits reach the truncation path; 255 stands for "no limit in sight".
            const std::int64_t limit = (choice / 3) == 85 ? 1'000'000 : choice / 3;
            (void)tolvan::GitDiffParser::parse(input.rest(), "file.txt", std::optional<std::string>("old.txt"), limit);
            break;
        }
        case 1: (void)tolvan::GitDiffParser::changes(input.rest()); break;
        default: {
            const std::string_view nameStatus = input.takeUntil('\x01');
            (void)tolvan::GitDiffParser::changes(nameStatus, input.rest());
            break;
        }
    }
    return 0;
}
