#pragma once
// The sheet that lists the statements Save sends, each with its parameters
// as a comment, and after a preview run its result with Apply. Copy SQL puts
// the same text on the clipboard. It shows one editor sheet; the presenter
// below opens it whenever the editor has a sheet and closes it when the
// editor's sheet goes. GUI thread only.

#include <functional>

#include "TolvanCore/db/DBAccess.h"
#include "TolvanUI/models/grid/GridWriter.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLabel;
class QPlainTextEdit;

namespace tolvan::ui {

class SystemActions;

class GridSaveSheet : public PartSheet {
    Q_OBJECT
public:
    static constexpr int kWidth = 620;
    static constexpr int kCodeMaxHeight = 360;

    // `apply` is the host's Apply (a task running the editor's apply);
    // `cancel` closes the editor's sheet and drops the action waiting on it.
    GridSaveSheet(const GridWriter::Sheet& sheet, DBAccess access, bool saving, SystemActions& system,
                  std::function<void()> apply, std::function<void()> cancel, QWidget* parent = nullptr);

    const QUuid& sheetId() const { return sheetId_; }
    void setSaving(bool saving);
    // Closes without the cancel action: the editor already let the sheet go.
    void dismiss();

    QLabel* summaryLabel() const { return summary_; }
    QPlainTextEdit* statementsView() const { return statements_; }
    PartButton* copyButton() const { return copy_; }
    PartButton* dismissButton() const { return dismiss_; }
    PartButton* applyButton() const { return apply_; }  // none before a preview run

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTones();

    QUuid sheetId_;
    QString text_;
    std::function<void()> applyAction_;
    std::function<void()> cancelAction_;
    bool dismissed_ = false;
    QLabel* summary_ = nullptr;
    QPlainTextEdit* statements_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* code_ = nullptr;
    PartButton* copy_ = nullptr;
    PartButton* dismiss_ = nullptr;
    PartButton* apply_ = nullptr;
};

}  // namespace tolvan::ui
