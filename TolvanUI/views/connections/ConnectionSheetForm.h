#pragma once
// The form inside the connection sheet: the paste section of a new
// connection, "Connection", "Server" or "File", "Runs" and the folded pool
// section. It keeps no state: it is built for the sheet state's kind, box
// and fold, shows its values with refresh(), and turns every input into one
// call on the state. GUI thread only.

#include "TolvanUI/views/design/fields/PartForm.h"

class QLabel;
class QPlainTextEdit;

namespace tolvan::ui {

class ConnectionSheetState;
class PartButton;
class PartField;
class PartPicker;
class PartSwitch;
class PartSwitcher;

class ConnectionSheetForm : public PartForm {
    Q_OBJECT
public:
    ConnectionSheetForm(ConnectionSheetState& state, QWidget* parent = nullptr);

    // Shows the state's values, enable rules and texts.
    void refresh();

    QPlainTextEdit* pasteEdit() const { return paste_; }
    PartButton* readEnvButton() const { return readEnv_; }
    QLabel* pasteNote() const { return pasteNote_; }
    PartSwitcher* kindSwitcher() const { return kind_; }
    PartField* nameField() const { return name_; }
    PartField* hostField() const { return host_; }
    PartField* portField() const { return port_; }
    PartField* databaseField() const { return database_; }
    PartField* userField() const { return user_; }
    PartField* passwordField() const { return password_; }
    PartPicker* transportPicker() const { return transport_; }
    QWidget* fileRow() const { return fileRow_; }
    PartField* fileField() const { return file_; }
    PartButton* chooseButton() const { return choose_; }
    // Why the file cannot be used, where the sheet has no paste note for it.
    QLabel* fileNote() const { return fileNote_; }
    PartPicker* environmentPicker() const { return environment_; }
    PartPicker* accessPicker() const { return access_; }
    PartSwitch* remoteWritesSwitch() const { return remoteWrites_; }
    PartSwitch* agentsSwitch() const { return agents_; }
    QLabel* productionLine() const { return production_; }
    QLabel* runsFooter() const { return runsFooter_; }
    PartButton* poolButton() const { return pool_; }
    PartPicker* openConnectionsPicker() const { return openConnections_; }
    PartPicker* idlePicker() const { return idle_; }

Q_SIGNALS:
    void chooseFileAsked();
    void readEnvAsked();

private:
    void addPasteSection();
    void addConnectionSection();
    void addServerSection();
    void addFileSection();
    void addRunsSection();
    void addPoolSection();

    ConnectionSheetState& state_;
    QPlainTextEdit* paste_ = nullptr;
    PartButton* readEnv_ = nullptr;
    QLabel* pasteNote_ = nullptr;
    PartSwitcher* kind_ = nullptr;
    PartField* name_ = nullptr;
    PartField* host_ = nullptr;
    PartField* port_ = nullptr;
    PartField* database_ = nullptr;
    PartField* user_ = nullptr;
    PartField* password_ = nullptr;
    PartPicker* transport_ = nullptr;
    QWidget* fileRow_ = nullptr;
    PartField* file_ = nullptr;
    PartButton* choose_ = nullptr;
    QLabel* fileText_ = nullptr;
    QLabel* fileNote_ = nullptr;
    PartPicker* environment_ = nullptr;
    PartPicker* access_ = nullptr;
    PartSwitch* remoteWrites_ = nullptr;
    PartSwitch* agents_ = nullptr;
    QLabel* production_ = nullptr;
    QLabel* runsFooter_ = nullptr;
    PartButton* pool_ = nullptr;
    PartPicker* openConnections_ = nullptr;
    PartPicker* idle_ = nullptr;
};

}  // namespace tolvan::ui
