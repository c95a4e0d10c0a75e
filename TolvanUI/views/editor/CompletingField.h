#pragma once
// A one-line SQL text field with a completion popup: typing asks the given
// completion for the text and caret and lists its entries under the field;
// Up and Down pick, Return or Tab accept, Escape closes the list. Return with
// no list open submits. Names the identifier table knows are coloured in
// place. The field makes no decisions: completion and colouring come from
// the caller and from FieldCompletion. GUI thread only.

#include <functional>

#include <QLineEdit>

#include "TolvanCore/sql/SQLCompletion.h"
#include "TolvanUI/models/editor/FieldCompletion.h"

class QFrame;
class QListWidget;

namespace tolvan::ui {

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
    // Asks for completions at the caret now, as typing does.
    void completeNow();
    void closePopup();

Q_SIGNALS:
    // Return when the completion list does not take it.
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void acceptEntry(int index);
    void recolor();
    // True when the key was the list's to handle.
    bool popupKey(QKeyEvent* event);

    Complete complete_;
    FieldIdentifiers identifiers_;
    SQLDialect dialect_;
    SQLCompletion::Result result_;
    std::vector<FieldCompletion::Span> spans_;
    QFrame* popup_ = nullptr;
    QListWidget* list_ = nullptr;
    bool coloring_ = false;
};

}  // namespace tolvan::ui
