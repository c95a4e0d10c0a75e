#pragma once
// A one-line SQL text field with a completion list: typing asks the given
// completion for the text and caret and lists its entries under the word
// (after a space too, whenever there are entries); Up and Down pick, Return
// or Tab accept, Escape closes the list. Return with no list open submits. Names the identifier table knows are
// coloured in place. GUI thread only.

#include <functional>

#include <QLineEdit>

#include "TolvanCore/db/completion/SQLCompletion.h"
#include "TolvanUI/models/editor/FieldCompletion.h"

namespace tolvan::ui {

class CompletionPopup;

class CompletingField : public QLineEdit {
    Q_OBJECT
public:
    using Complete = std::function<SQLCompletion::Result(const QString& text, int caret)>;

    explicit CompletingField(QWidget* parent = nullptr);
    ~CompletingField() override;

    void setComplete(Complete complete) { complete_ = std::move(complete); }
    void setIdentifiers(FieldIdentifiers identifiers, SQLDialect dialect);

    bool popupVisible() const;
    // The entries listed, for tests.
    QStringList entryTexts() const;
    const std::vector<FieldCompletion::Span>& spans() const { return spans_; }
    CompletionPopup* popup() const { return popup_; }
    // Asks for completions at the caret now, as typing does.
    void completeNow();
    void closePopup();

Q_SIGNALS:
    // Return when the completion list does not take it.
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void recolor();

    Complete complete_;
    FieldIdentifiers identifiers_;
    SQLDialect dialect_;
    std::vector<FieldCompletion::Span> spans_;
    CompletionPopup* popup_ = nullptr;
    bool coloring_ = false;
};

}  // namespace tolvan::ui
