#pragma once
// The sheet that adds a database connection to the window's project: name,
// engine, server, database and login (SQLite asks only for its file). Add
// stays off until the form can be saved and while it saves; the box's
// refusal shows in the sheet's status line, and the sheet closes once the
// connection is saved. Cancel or Escape closes it without saving.
// GUI thread only.

#include "TolvanUI/views/design/PartSheet.h"

class QComboBox;

namespace tolvan::ui {

class AppModel;
class NewConnectionForm;
class PartField;
class PartForm;

class ConnectionSheet : public PartSheet {
    Q_OBJECT
public:
    explicit ConnectionSheet(AppModel& model, QWidget* parent = nullptr);

    NewConnectionForm& form() const { return *form_; }
    PartField* nameField() const { return name_; }
    QComboBox* kindBox() const { return kind_; }
    PartField* hostField() const { return host_; }
    PartField* portField() const { return port_; }
    PartField* databaseField() const { return database_; }
    PartField* userField() const { return user_; }
    PartField* passwordField() const { return password_; }
    PartButton* addButton() const { return add_; }
    PartButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showForm();
    void add();

    NewConnectionForm* form_ = nullptr;
    PartField* name_ = nullptr;
    QComboBox* kind_ = nullptr;
    PartField* host_ = nullptr;
    PartField* port_ = nullptr;
    PartField* database_ = nullptr;
    PartField* user_ = nullptr;
    PartField* password_ = nullptr;
    PartForm* formView_ = nullptr;
    QWidget* hostRow_ = nullptr;
    QWidget* portRow_ = nullptr;
    QWidget* userRow_ = nullptr;
    QWidget* passwordRow_ = nullptr;
    QWidget* databaseRow_ = nullptr;
    PartButton* add_ = nullptr;
    PartButton* cancel_ = nullptr;
};

}  // namespace tolvan::ui
