/*
 * Keeps a column of prompt widgets in step with the offers of the language object. Each change
 * signal runs refresh, which compares the offers' ids, order included, with the stored ones. On a
 * difference it replaces all the widgets and shows or hides the column.
 */
#include "TolvanUI/views/languages/PackPrompts.h"

#include <QVBoxLayout>

#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/views/languages/PackInstallPrompt.h"

namespace tolvan::ui {

PackPrompts::PackPrompts(LanguageControls& languages, QWidget* parent) : QWidget(parent), languages_(&languages) {
    auto* offers = new QVBoxLayout(this);
    offers->setContentsMargins(8, 4, 8, 4);
    offers->setSpacing(6);
    hide();  // until a root needs a pack
    connect(&languages, &LanguageControls::changed, this, &PackPrompts::refresh);
    refresh();
}

void PackPrompts::refresh() {
    std::vector<PackPrompt> offered = languages_ ? languages_->packPrompts() : std::vector<PackPrompt>{};
    std::vector<std::string> ids;
    for (const PackPrompt& prompt : offered) ids.push_back(prompt.id());
    if (ids == ids_) return;  // a prompt follows its own install state
    ids_ = std::move(ids);
    auto* offers = static_cast<QVBoxLayout*>(layout());
    while (QLayoutItem* item = offers->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With the language object gone the list is empty, so the loop does not run and the pointer is
    // not dereferenced.
    for (PackPrompt& prompt : offered)
        offers->addWidget(new PackInstallPrompt(*languages_, std::move(prompt.root), std::move(prompt.ids), this));
    setVisible(!ids_.empty());
}

}  // namespace tolvan::ui
