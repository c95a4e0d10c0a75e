#pragma once
// The card that offers a root's missing language packs in the sidebar:
// what the root uses, what the packs are for and their size, and "Install"
// with "Not Now", or a spinner while any of them installs. GUI thread only.

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include "TolvanCore/files/FileRoot.h"

namespace tolvan::ui {

class BarButton;
class LanguageLabel;
class LanguageControls;

class PackInstallPrompt : public QWidget {
    Q_OBJECT
public:
    PackInstallPrompt(LanguageControls& support, FileRoot root, std::vector<std::string> ids,
                      QWidget* parent = nullptr);

    QString headline() const;
    QString note() const;
    bool showsInstalling() const;
    BarButton* installButton() const { return install_; }
    QAbstractButton* notNowButton() const { return notNow_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<LanguageControls> support_;
    FileRoot root_;
    std::vector<std::string> ids_;
    LanguageLabel* headline_;
    LanguageLabel* note_;
    QWidget* installing_;
    BarButton* install_;
    QAbstractButton* notNow_;
};

}  // namespace tolvan::ui
