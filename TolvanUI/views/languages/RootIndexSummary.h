#pragma once
// One file root's index: its name and the box's phase, the indexed files
// and symbols, the packs it still needs and the file types no pack reads,
// with "Rebuild" while the box is idle on it and "Install" for the packs the
// placing view chose. Redrawn from the language support on every change.
// GUI thread only.

#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "TolvanCore/files/FileRoot.h"

namespace tolvan::ui {

class LanguageLabel;
class LanguageControls;
class MiniSpinner;
class PartButton;

class RootIndexSummary : public QWidget {
    Q_OBJECT
public:
    RootIndexSummary(LanguageControls& support, FileRoot root, std::vector<std::string> install,
                     QWidget* parent = nullptr);

    const FileRoot& root() const { return root_; }
    void setInstall(std::vector<std::string> install);
    // The shown texts, empty when hidden: the phase word, then the detail lines.
    QString phaseText() const;
    QStringList detailLines() const;
    PartButton* rebuildButton() const { return rebuild_; }
    PartButton* installButton() const { return install_; }
    MiniSpinner* spinner() const { return spinner_; }

private:
    void refresh();

    QPointer<LanguageControls> support_;
    FileRoot root_;
    std::vector<std::string> installIds_;
    LanguageLabel* name_;
    LanguageLabel* phase_;
    std::vector<LanguageLabel*> details_;
    PartButton* rebuild_;
    PartButton* install_;
    MiniSpinner* spinner_;
};

}  // namespace tolvan::ui
