#pragma once
// The snippet sheet: a name, the connection it belongs to (or any), its SQL
// with the placeholder hint, Cancel and Save, and Delete for a snippet the
// box holds. Delete is never the default: Escape cancels and Return in the
// name saves. GUI thread only.

#include "TolvanUI/models/query/SnippetEditorState.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLabel;
class QLineEdit;

namespace tolvan::ui {

struct CardContext;
class PartPicker;
class Prefs;
class SQLEditor;

class SnippetEditor : public PartSheet {
    Q_OBJECT
public:
    SnippetEditor(const CardContext& context, const Prefs& prefs, SnippetDraft draft, QWidget* parent = nullptr);

    SnippetEditorState& state() const { return *state_; }
    QLineEdit* nameField() const { return name_; }
    PartPicker* connectionPicker() const { return connection_; }
    SQLEditor* sqlEditor() const { return sql_; }
    QLabel* hint() const { return hint_; }
    PartButton* saveButton() const { return save_; }
    PartButton* deleteButton() const { return delete_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    SnippetEditorState* state_ = nullptr;
    QLineEdit* name_ = nullptr;
    PartPicker* connection_ = nullptr;
    SQLEditor* sql_ = nullptr;
    QLabel* hint_ = nullptr;
    PartButton* save_ = nullptr;
    PartButton* delete_ = nullptr;
};

}  // namespace tolvan::ui
