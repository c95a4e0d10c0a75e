// git log and git show in the box's own formats. For show, a 0x01 byte
// separates the --name-status text from the --numstat text.

#include <cstddef>
#include <cstdint>

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanCore/gitparsers/GitLogFormat.h"
#include "TolvanCore/gitparsers/GitShowFormat.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    if (input.takeByte() % 2 == 0) {
        (void)tolvan::GitLogFormat::parse(input.rest());
    } else {
        const std::string_view nameStatus = input.takeUntil('\x01');
        (void)tolvan::GitShowFormat::parse(nameStatus, input.rest());
    }
    return 0;
}
