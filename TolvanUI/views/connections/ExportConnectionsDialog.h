#pragma once
// The export sheet: the project's connections to tick, what happens to
// their passwords (with the passphrase typed twice while encrypting), the
// footer that says what the choice means, and the export button that asks
// the box and then where to save. It draws what its ExportConnectionsSheet
// says and turns each input into one call of it. Closes once the file is
// saved; Cancel or Escape close it at any time. GUI thread only.

#include <map>
#include <string>

#include "TolvanUI/models/scope/ConnectionAreas.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLabel;

namespace tolvan::ui {

class ConnectionPickRow;
class ExportConnectionsSheet;
class PartField;
class PartForm;
class PartSwitcher;
class SystemActions;

class ExportConnectionsDialog : public PartSheet {
    Q_OBJECT
public:
    ExportConnectionsDialog(const ConnectionAreas& areas, SystemActions& system, QWidget* parent = nullptr);

    ExportConnectionsSheet& sheet() const { return *sheet_; }
    ConnectionPickRow* row(const std::string& id) const;
    PartSwitcher* modeSwitcher() const { return modes_; }
    PartField* passphraseField() const { return passphrase_; }
    PartField* repeatField() const { return repeated_; }
    QLabel* footerLabel() const { return footer_; }
    PartButton* exportButton() const { return export_; }
    PartButton* cancelButton() const { return cancel_; }
    bool passphraseShown() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSheet();
    void fitHeight();
    void startExport();

    ExportConnectionsSheet* sheet_ = nullptr;
    PartForm* form_ = nullptr;
    std::map<std::string, ConnectionPickRow*> rows_;
    PartSwitcher* modes_ = nullptr;
    PartField* passphrase_ = nullptr;
    PartField* repeated_ = nullptr;
    QWidget* passphraseRow_ = nullptr;
    QWidget* repeatRow_ = nullptr;
    QLabel* footer_ = nullptr;
    PartButton* export_ = nullptr;
    PartButton* cancel_ = nullptr;
};

}  // namespace tolvan::ui
