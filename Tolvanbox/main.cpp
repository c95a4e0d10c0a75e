// The desktop program: the box in this process and its windows.

#include <cstdio>
#include <exception>

#include <QApplication>
#include <QMainWindow>

#include "Tolvanbox/DesktopBox.h"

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
    QMainWindow window;
    window.setWindowTitle("Tolvanbox");
    window.resize(1440, 900);
    window.show();
    return QApplication::exec();
}
