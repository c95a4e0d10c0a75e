#pragma once
// Go to definition in one text view: while Ctrl alone is held, the name or
// file path under the pointer is drawn as a link with a pointing hand; a
// Ctrl+click on it, or the "go.definition" key with the caret on a word,
// asks the view's definition source. One answer opens at once, several are
// offered in the definition picker under the word, and no answer, a
// failure or a missing language pack is said there in one short line (or
// by the source's own say). The linker never parses code: the query comes
// from the text around the index. Owned by its host; detach() before the
// view goes. GUI thread only.

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>

#include "TolvanCore/symbols/DefinitionResolver.h"
#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/definitions/DefinitionLookup.h"
#include "TolvanUI/models/definitions/DefinitionSource.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

class QKeyEvent;

namespace tolvan::ui {

class DefinitionPicker;
class DefinitionTextHost;

class DefinitionLinker : public QObject {
    Q_OBJECT
public:
    explicit DefinitionLinker(std::unique_ptr<DefinitionTextHost> host, QObject* parent = nullptr);
    ~DefinitionLinker() override;

    void setSource(std::optional<DefinitionSource> source) { source_ = std::move(source); }
    const std::optional<DefinitionSource>& source() const { return source_; }
    void setAccepts(DefinitionLookup::Accepts accepts) { accepts_ = std::move(accepts); }
    void setLocate(DefinitionLookup::Locate locate) { locate_ = std::move(locate); }

    // Stops listening, cancels the lookup in flight, closes the picker and
    // removes the link. Safe to call twice.
    void detach();
    bool isAttached() const { return attached_; }

    DefinitionPicker& picker() const { return *picker_; }
    DefinitionTextHost& host() const { return *host_; }
    const std::optional<TextRange>& underlined() const { return underlined_; }
    bool isLooking() const { return task_ && !task_->isDone(); }

    // The query at an index, with the host's acceptance and line mapping.
    std::optional<DefinitionQuery> queryAt(qsizetype index) const;
    // Hover with Ctrl alone (or not) at a point of the pointer widget.
    void hover(bool ctrlAlone, const QPoint& point);
    void goAtCaret();
    void go(const DefinitionQuery& query);

    // Ctrl held alone, ignoring the keypad flag.
    static bool isCtrlAlone(Qt::KeyboardModifiers modifiers);
    // The "go.definition" key of the keymap.
    static bool isGoKey(const QKeyEvent& event);
    static bool isGoChord(const KeyChord& chord);
    // The linker whose text view takes the keys at `widget`, if any: the
    // program's key filter hands it the "go.definition" key.
    static DefinitionLinker* servingKeys(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void underline(const std::optional<TextRange>& range);
    void endHover();
    void apply(const DefinitionLookup::Outcome& outcome, const DefinitionSource& source, const DefinitionQuery& query);

    std::unique_ptr<DefinitionTextHost> host_;
    QPointer<QWidget> pointer_;
    QPointer<QWidget> keys_;
    std::optional<DefinitionSource> source_;
    DefinitionLookup::Accepts accepts_;
    DefinitionLookup::Locate locate_;
    std::optional<TextRange> underlined_;
    std::optional<TaskHandle<>> task_;
    std::unique_ptr<DefinitionPicker> picker_;
    bool attached_ = true;
};

}  // namespace tolvan::ui
