#pragma once
// The sidebar's language pack offers above the files tree: one install
// prompt per root of the project whose files want packs the box lacks,
// rebuilt only when the offers change (a prompt follows its own install
// state), and hidden while there are none. GUI thread only.

#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

namespace tolvan::ui {

class LanguageControls;

class PackPrompts : public QWidget {
    Q_OBJECT
public:
    explicit PackPrompts(LanguageControls& languages, QWidget* parent = nullptr);

private:
    void refresh();

    QPointer<LanguageControls> languages_;
    std::vector<std::string> ids_;  // the offers shown, to rebuild only on a change
};

}  // namespace tolvan::ui
