/*
 * Checks how ServerStatusLook::of turns a server state, the remote access setting and a port into
 * a symbol, a tint, a status text and a tool tip. The expectations stand in one table, and a
 * single loop compares them.
 */
#include "TolvanUI/models/server/ServerStatusLook.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

using Tint = ServerStatusLook::Tint;

TEST(ServerStatusLook, EachStateHasItsSymbolColourAndWords) {
    // A failure brings its own words: the sentence becomes the status text, with the advice, if
    // there is one, on a second line.
    const ServerState portTaken = ServerState::failed(
        {QStringLiteral("Port 6868 is in use by Foo (pid 501)."), QStringLiteral("Quit it, then turn the server on.")});
    // Remote access changes the look of a running server, in both text and tint. The "off" row has
    // it switched on, and its text still does not mention it.
    const struct Case {
        const char* name;
        ServerState state;
        bool remoteAccess;
        const char* symbol;
        Tint tint;
        QString text;
    } cases[] = {
        {"off", ServerState::stopped(), true, "antenna.radiowaves.left.and.right.slash", Tint::SecondaryText,
         QStringLiteral("Server off")},
        {"starting", ServerState::starting(), false, "antenna.radiowaves.left.and.right", Tint::Warning,
         QStringLiteral("Server starting…")},
        {"on, remote", ServerState::running(), true, "antenna.radiowaves.left.and.right", Tint::PrimaryText,
         QStringLiteral("Server on :6868 (HTTPS), reachable from iPad / iPhone")},
        {"on, local", ServerState::running(), false, "antenna.radiowaves.left.and.right", Tint::SecondaryText,
         QStringLiteral("Server on :6868, this computer only")},
        {"failed with advice", portTaken, false, "exclamationmark.triangle", Tint::Removed,
         QStringLiteral("Port 6868 is in use by Foo (pid 501).\nQuit it, then turn the server on.")},
        {"failed without advice", ServerState::failed({QStringLiteral("Port 6868 is in use by another app."), {}}),
         true, "exclamationmark.triangle", Tint::Removed, QStringLiteral("Port 6868 is in use by another app.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerStatusLook look = ServerStatusLook::of(c.state, c.remoteAccess, 6868);
        EXPECT_EQ(look.symbolName, QString::fromLatin1(c.symbol));
        EXPECT_EQ(look.tint, c.tint);
        EXPECT_EQ(look.statusText, c.text);
        // The hint is appended on a line of its own, so a failure with advice has a tool tip of
        // three lines.
        EXPECT_EQ(look.toolTip(), c.text + QStringLiteral("\nClick for the server settings."));
    }
}

}  // namespace
}  // namespace tolvan::ui
