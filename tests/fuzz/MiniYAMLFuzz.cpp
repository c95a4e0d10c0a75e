// The YAML subset reader, and compose files read through it with an
// environment file (split at the first 0x01 byte) substituted in.

#include "TolvanCore/compose/MiniYAML.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/compose/ComposeEnv.h"
#include "TolvanCore/compose/ComposeProject.h"
#include "TolvanCore/compose/YAMLValue.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.takeByte();
    if (choice % 2 == 0) {
        (void)tolvan::MiniYAML::lines(input.rest());
        try {
            (void)tolvan::MiniYAML::parse(input.rest());
        } catch (const tolvan::MiniYAML::Failure&) {}
        return 0;
    }
    const tolvan::ComposeProject::Environment env = tolvan::ComposeEnv::parse(input.takeUntil('\x01'));
    const std::vector<tolvan::ComposeProject::File> files = {{"compose.yaml", std::string(input.rest())}};
    (void)tolvan::ComposeProject::parse("/home/u/app", files, env, std::optional<std::string>("/home/u"));
    return 0;
}
