#pragma once
// Checks that a view switched live to a look shows the colours of one built
// in that look: a test builds a view, switches the look (`set`), builds a
// twin, and compares each widget's colours with its twin's (widgets pair up
// in the order the views made them). Menus and popups count as the view's
// when they are its children. Tests end in the light look.

#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "TolvanUI/views/theme/ThemeController.h"

namespace tolvan::ui::testing {

struct LookSwitch {
    // The application's look, with what its change queued done.
    static void set(Appearance look) {
        QApplication::setPalette(ThemeController::palette(look));
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // The widgets whose colours differ from their twins', named
    // "class#objectName@index:role"; empty when the two agree.
    static std::vector<std::string> differences(QWidget& switched, QWidget& fresh) {
        std::vector<std::string> out;
        const QList<QWidget*> a = withRoot(&switched);
        const QList<QWidget*> b = withRoot(&fresh);
        if (a.size() != b.size()) out.push_back("the views differ in shape");
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            for (const auto& [role, name] : roles()) {
                if (a[i]->palette().color(QPalette::Active, role) == b[i]->palette().color(QPalette::Active, role))
                    continue;
                out.push_back(std::string(a[i]->metaObject()->className()) + "#" + a[i]->objectName().toStdString() +
                              "@" + std::to_string(i) + ":" + name);
            }
        }
        return out;
    }

private:
    static QList<QWidget*> withRoot(QWidget* root) {
        QList<QWidget*> all{root};
        all += root->findChildren<QWidget*>();
        return all;
    }
    static std::vector<std::pair<QPalette::ColorRole, const char*>> roles() {
        return {{QPalette::Window, "Window"},
                {QPalette::WindowText, "WindowText"},
                {QPalette::Base, "Base"},
                {QPalette::Text, "Text"},
                {QPalette::Button, "Button"},
                {QPalette::ButtonText, "ButtonText"},
                {QPalette::PlaceholderText, "Placeholder"},
                {QPalette::Highlight, "Highlight"}};
    }
};

}  // namespace tolvan::ui::testing
