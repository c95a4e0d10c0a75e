#include "TolvanUI/models/shell/AppMenus.h"

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/runtime/KeyText.h"

namespace tolvan::ui {
namespace {

QString ctrlKey(const char* key) { return KeyText::chord(KeyChord(key, {KeyModifier::Command})); }

}  // namespace

QString AppMenus::devicesTitle(int deviceCount) {
    if (deviceCount <= 0) return QStringLiteral("Devices…");
    return QStringLiteral("Devices (%1)…").arg(deviceCount);
}

std::vector<MenuSpec> AppMenus::menuBar(const AppMenuState& state) {
    using Item = MenuItemSpec;
    std::vector<MenuSpec> menus;
    menus.push_back({QStringLiteral("app"), QStringLiteral("Tolvanbox"),
                     {
                         Item::action(kAbout, QStringLiteral("About Tolvanbox")),
                         Item::action(kCheckForUpdates, QStringLiteral("Check for Updates…"),
                                      state.canCheckForUpdates),
                         Item::action(kInstallTool, QStringLiteral("Install Command Line Tool…")),
                         Item::separator(),
                         Item::action(kSettings, QStringLiteral("Settings…"), true, ctrlKey(",")),
                         Item::separator(),
                         Item::action(kQuit, QStringLiteral("Quit Tolvanbox"), true, ctrlKey("q")),
                     }});
    menus.push_back({QStringLiteral("view"), QStringLiteral("View"),
                     {Item::action(kRebuildIndex, QStringLiteral("Rebuild Index"), state.hasKeyProjectWindow)}});
    // The Server menu follows the server's task, not its state: a starting
    // server can be stopped too.
    if (state.hasServer) {
        const QString toggleKey = KeyText::chord(KeyChord("s", {KeyModifier::Command, KeyModifier::Option}));
        menus.push_back(
            {QStringLiteral("server"), QStringLiteral("Server"),
             {
                 Item::action(kToggleServer,
                              state.serverHasTask ? QStringLiteral("Stop Server") : QStringLiteral("Start Server"),
                              true, toggleKey),
                 Item::toggle(kStartOnLaunch, QStringLiteral("Start on Launch"), state.startOnLaunch),
                 Item::separator(),
                 Item::toggle(kRemoteAccess, QStringLiteral("Allow Remote Access (iPad, iPhone)"), state.remoteAccess),
                 Item::action(kPairDevice, QStringLiteral("Pair a Device…"), state.hasKeyProjectWindow),
                 Item::action(kDevices, devicesTitle(state.deviceCount)),
             }});
    }
    menus.push_back({QStringLiteral("help"), QStringLiteral("Help"),
                     {Item::action(kSendFeedback, QStringLiteral("Send Feedback…"))}});
    return menus;
}

}  // namespace tolvan::ui
