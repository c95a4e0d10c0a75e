#pragma once
// The import sheet: the file's summary, one row per connection with its
// address or what happens to it because it exists, the passphrase when the
// file's passwords are sealed, the switch that replaces existing
// connections, and Import. It draws what its ImportConnectionsSheet says and
// turns each input into one call of it. Closes once the box imported;
// Cancel or Escape close it at any time. GUI thread only.

#include <vector>

#include "TolvanUI/models/scope/ConnectionAreas.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLabel;

namespace tolvan {
struct ConnectionBundle;
}

namespace tolvan::ui {

class ImportConnectionsSheet;
class PartField;
class PartForm;
class PartSwitch;

class ImportConnectionsDialog : public PartSheet {
    Q_OBJECT
public:
    ImportConnectionsDialog(const ConnectionAreas& areas, const ConnectionBundle& bundle, QWidget* parent = nullptr);

    ImportConnectionsSheet& sheet() const { return *sheet_; }
    // The value labels of the rows, in the file's order.
    const std::vector<QLabel*>& values() const { return values_; }
    PartField* passphraseField() const { return passphrase_; }
    PartSwitch* overwriteSwitch() const { return overwrite_; }
    PartButton* importButton() const { return import_; }
    PartButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSheet();
    void startImport();

    ImportConnectionsSheet* sheet_ = nullptr;
    PartForm* form_ = nullptr;
    std::vector<QLabel*> values_;
    PartField* passphrase_ = nullptr;
    PartSwitch* overwrite_ = nullptr;
    PartButton* import_ = nullptr;
    PartButton* cancel_ = nullptr;
};

}  // namespace tolvan::ui
