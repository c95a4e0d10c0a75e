#include "TolvanDaemon/cli/ServeCommand.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// tolvand serve on a port another process holds says who holds it; the
// desktop program's own box is named as such, with what to do instead.
TEST(ServeCommand, ABoundPortNamesItsHolderAndTheWindowsBoxAsSuch) {
    const struct {
        const char* name;
        std::optional<PortHolder> holder;
        std::optional<std::string> text;
    } cases[] = {
        {"the desktop program", PortHolder{4242, "Tolvanbox"},
         "cannot listen on 127.0.0.1:6868: Address already in use by the desktop program Tolvanbox (pid 4242), "
         "whose own box keeps its data folder already; tolvand pair, devices, mcp and notify reach that box as they "
         "are. Quit Tolvanbox first to serve from here, or give another --port and --data"},
        {"another program", PortHolder{77, "nginx"},
         "cannot listen on 127.0.0.1:6868: Address already in use by nginx (pid 77); quit it first, or give another "
         "--port"},
        {"a holder that cannot be read", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(portHeldText("cannot listen on 127.0.0.1:6868: Address already in use", c.holder), c.text);
    }
}

}  // namespace
}  // namespace tolvan
