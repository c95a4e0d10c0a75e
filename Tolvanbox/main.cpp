// The desktop program: the box in this process and its windows.

#include <cstdio>
#include <exception>

#include <QApplication>

#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/DesktopShell.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tolvanbox");
    QApplication::setOrganizationName("tolvanbox");
    std::unique_ptr<tolvan::ui::DesktopBox> box;
    try {
        box = std::make_unique<tolvan::ui::DesktopBox>(tolvan::ui::DesktopBox::defaultDataFolder());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvanbox: %s\n", e.what());
        return 1;
    }
    tolvan::ui::DesktopShell shell(box.get());
    shell.openProjectWindow();
    return QApplication::exec();
}
