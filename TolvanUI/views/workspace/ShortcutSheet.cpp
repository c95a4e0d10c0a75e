/*
 * Fills the sheet once, in its constructor, with a section for each group of ShortcutList and a
 * row for each shortcut. The rows of a group are collected first and handed to the form together,
 * and Done closes the sheet by accepting it.
 */
#include "TolvanUI/views/workspace/ShortcutSheet.h"

#include <QLabel>

#include "TolvanUI/models/shell/ShortcutList.h"
#include "TolvanUI/views/design/KeyCap.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/design/PartForm.h"

namespace tolvan::ui {

ShortcutSheet::ShortcutSheet(QWidget* parent) : PartSheet(QStringLiteral("Keyboard Shortcuts"), parent) {
    setObjectName(QStringLiteral("shortcutSheet"));
    resize(480, 600);
    form_ = new PartForm;
    for (const ShortcutGroup& group : ShortcutList::groups()) {
        std::vector<QWidget*> rows;
        for (const ShortcutRow& shortcut : group.rows) {
            QWidget* key = nullptr;
            // A command without a key still gets its row, with a plain "None" in place of the key
            // cap.
            if (shortcut.keyText.isEmpty()) {
                auto* none = new QLabel(QStringLiteral("None"));
                none->setTextFormat(Qt::PlainText);
                key = none;
            } else {
                key = new KeyCap(shortcut.keyText);
            }
            // Names the key widget after its command, so assistive tools can tell which command it
            // belongs to.
            key->setAccessibleName(shortcut.title);
            rows.push_back(PartForm::row(shortcut.title, key));
        }
        form_->addSection(group.title, rows);
    }
    setContent(form_);
    done_ = addButton(QStringLiteral("Done"), true);
    connect(done_, &QAbstractButton::clicked, this, &QDialog::accept);
}

}  // namespace tolvan::ui
