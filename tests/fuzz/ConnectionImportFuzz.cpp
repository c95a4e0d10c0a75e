// A connection pasted as a URL or as environment-file text, alone or as one
// of several files (split at 0x01 bytes).

#include "TolvanCore/db/ConnectionImport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/ImportedConnection.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.takeByte();
    const std::optional<std::string> base = (choice & 2) ? std::optional<std::string>("/home/u/app") : std::nullopt;
    try {
        if (choice & 1) {
            std::vector<std::string> files;
            while (!input.rest().empty()) files.emplace_back(input.takeUntil('\x01'));
            (void)tolvan::ConnectionImport::find(files, std::nullopt, base);
        } else {
            (void)tolvan::ConnectionImport::find(input.rest(), std::nullopt, base);
        }
    } catch (const tolvan::ConnectionImport::Error&) {
        // Text that names no connection is refused with its own error.
    }
    return 0;
}
