// The task readers of project manifests: Makefile, justfile, Taskfile,
// TOML and JSON manifests, and every manifest an ecosystem knows by name.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>

#include "TolvanCore/tasks/JSONMembers.h"
#include "TolvanCore/tasks/ManifestReaders.h"
#include "TolvanCore/tasks/ShellEcosystems.h"
#include "tests/fuzz/FuzzInput.h"

// The first byte picks the reader and everything after it is the manifest text, so a corpus file
// is a real manifest with one byte in front.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.takeByte();
    const std::string_view text = input.rest();
    switch (choice % 6) {
        case 0: (void)tolvan::MakefileTargets::targets(text); break;
        case 1: (void)tolvan::JustfileRecipes::recipes(text); break;
        case 2: (void)tolvan::TaskfileTasks::tasks(text); break;
        case 3: (void)tolvan::TOMLLines::parse(text); break;
        case 4: (void)tolvan::JSONMembers::members("scripts", text); break;
        default: {
            const std::set<std::string>& manifests = tolvan::ShellEcosystems::manifests();
            auto name = manifests.begin();
            // The quotient is free to pick the name because the remainder already picked this
            // case: 17 % 6 is 5 and 17 / 6 is 2, the third name in set order. The remainder by the
            // set's size keeps the iterator short of end().
            std::advance(name, (choice / 6) % manifests.size());
            (void)tolvan::ShellEcosystems::entries(*name, text, manifests);
            break;
        }
    }
    return 0;
}
