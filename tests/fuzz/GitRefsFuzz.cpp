// The stash list, the tail of "git stash drop", and conflict markers in a
// working-tree file.

#include <cstddef>
#include <cstdint>

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/gitparsers/ConflictMarkers.h"
#include "TolvanCore/gitparsers/StashList.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    switch (input.takeByte() % 3) {
        case 0: (void)tolvan::StashList::parse(input.rest()); break;
        case 1: (void)tolvan::StashList::droppedStashID(input.rest()); break;
        default: (void)tolvan::hasConflictMarkers(input.rest()); break;
    }
    return 0;
}
