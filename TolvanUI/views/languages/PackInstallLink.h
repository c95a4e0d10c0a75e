#pragma once
// An inline link that installs a list of language packs ("Install <pack>,
// <pack>"), or says they are installing; nothing over an empty list. Text at
// the size the placing view gives. GUI thread only.

#include <vector>

#include <QAbstractButton>
#include <QPointer>

#include "TolvanCore/symbols/LanguagePackInfo.h"

namespace tolvan::ui {

class LanguageControls;

class PackInstallLink : public QAbstractButton {
    Q_OBJECT
public:
    PackInstallLink(LanguageControls& support, std::vector<LanguagePackInfo> packs, double size,
                    QWidget* parent = nullptr);

    void setPacks(std::vector<LanguagePackInfo> packs);
    bool showsInstalling() const { return installing_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    std::vector<std::string> ids() const;

    QPointer<LanguageControls> support_;
    std::vector<LanguagePackInfo> packs_;
    bool installing_ = false;
};

}  // namespace tolvan::ui
