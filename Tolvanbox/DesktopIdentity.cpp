/*
 * Ties the application to its desktop entry and picks one window icon, from the theme or from the
 * PNG files near the program.
 */
#include "Tolvanbox/DesktopIdentity.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace tolvan::ui {

QIcon DesktopIdentity::installedIcon(const QString& programFolder) {
    const QDir theme(programFolder + QStringLiteral("/../share/icons/hicolor"));
    const QString file = QStringLiteral("apps/%1.png").arg(QLatin1String(kAppId));
    QIcon icon;
    // The sizes a window system asks for, drawn at each size.
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        // Both %1 take the side: 48 gives 48x48/apps/dev.tolvanbox.Tolvanbox.png.
        const QString path = theme.filePath(QStringLiteral("%1x%1/").arg(side) + file);
        // Missing sizes are skipped; with none found the icon stays null, and apply() then sets no
        // window icon.
        if (QFileInfo(path).isFile()) icon.addFile(path, QSize(side, side));
    }
    return icon;
}

void DesktopIdentity::apply() {
    QGuiApplication::setDesktopFileName(QLatin1String(kAppId));
    const QString name = QLatin1String(kAppId);
    const QIcon icon =
        QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : installedIcon(QCoreApplication::applicationDirPath());
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

}  // namespace tolvan::ui
