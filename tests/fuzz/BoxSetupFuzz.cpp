// Setup links and typed box addresses, and typed pairing codes. A link that
// parses must be written back to a link that parses to the same setup, except
// one whose first address is plain-http loopback: that setup drops the pin,
// so an https alternate it keeps cannot be read back.

#include "TolvanCore/devices/BoxSetup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "TolvanCore/devices/PairingCode.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tolvan::fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.takeByte();
    const std::string_view text = input.rest();
    switch (choice % 3) {
        case 0: {
            const auto setup = tolvan::BoxSetup::parse(text);
            if (!setup) break;
            (void)setup->addresses();
            (void)setup->hostLabel();
            const bool unpinnedHTTPS =
                !setup->pin &&
                std::any_of(setup->alternates.begin(), setup->alternates.end(),
                            [](const std::string& url) { return url.size() >= 6 && (url[4] == 's' || url[4] == 'S'); });
            if (unpinnedHTTPS) break;
            const std::string link = setup->link();
            const auto again = tolvan::BoxSetup::parse(link);
            if (!again || *again != *setup) {
                std::fprintf(stderr, "a setup link does not read back: %s\n", link.c_str());
                std::abort();
            }
            break;
        }
        case 1:
            (void)tolvan::BoxSetup::urlFromAddress(text, 7745);
            (void)tolvan::BoxSetup::hostLabel(text);
            break;
        default: {
            const std::string code = tolvan::PairingCode::normalize(text);
            if (tolvan::PairingCode::isValid(code)) (void)tolvan::PairingCode::display(code);
            (void)tolvan::PairingCode::display(text);
            break;
        }
    }
    return 0;
}
