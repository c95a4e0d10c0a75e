#pragma once
// How the desktop knows the program's windows: the name of its desktop entry,
// which the window system is told so that a launcher and a task bar match a
// window to its entry, and the window icon. The icon is the icon theme's
// when the desktop's icon folders hold it (an install under /usr), else the
// files installed above the program (any other prefix, or the build's own
// share folder); none when neither is there. GUI thread only.

#include <QIcon>
#include <QString>

class QApplication;

namespace tolvan::ui {

class DesktopIdentity {
public:
    // The desktop entry's name without ".desktop", the icon's and the
    // software centre entry's id.
    static constexpr const char* kAppId = "dev.tolvanbox.Tolvanbox";

    // The icon drawn in the pixel sizes of the theme folder above
    // `programFolder` ("<programFolder>/../share/icons/hicolor").
    static QIcon installedIcon(const QString& programFolder);
    // The desktop entry's name and the window icon, for this program.
    static void apply();
};

}  // namespace tolvan::ui
