#pragma once
// The small fixed About window: the brand, the version and build (selectable),
// the web site's link and the copyright line when there is one. It cannot be
// resized, minimised or maximised. GUI thread only.

#include <QWidget>

class QLabel;

#include "TolvanUI/models/about/AboutInfo.h"

namespace tolvan::ui {

class SystemActions;

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;

    AboutWindow(AboutInfo info, SystemActions& system, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    // A rich-text link keeps the colour it was written with; rewritten on a theme change.
    void writeLink();

    AboutInfo info_;
    QLabel* link_ = nullptr;
};

}  // namespace tolvan::ui
