/*
 * Setters write straight into the draft and emit `changed` even when the value is the same. Saving
 * and deleting start tasks that work on copied values and guarded pointers, so the sheet or the
 * library may be destroyed while a call is under way.
 */
#include "TolvanUI/models/query/SnippetEditorState.h"

#include <algorithm>

#include <QPointer>
#include <QStringList>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/text/Placeholder.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/QueryLibrary.h"

namespace tolvan::ui {

QString SnippetDraft::identity() const {
    // Decided by the empty id, not by `isNew`.
    return snippet.id.empty() ? QStringLiteral("new") : QString::fromStdString(snippet.id);
}

SnippetEditorState::SnippetEditorState(QueryLibrary& library, SnippetDraft draft, std::function<void()> close,
                                       QObject* parent)
    : QObject(parent), library_(library), draft_(std::move(draft)), close_(std::move(close)) {}

void SnippetEditorState::setName(const QString& name) {
    draft_.snippet.name = name.toStdString();
    Q_EMIT changed();
}

void SnippetEditorState::setConnection(std::optional<std::string> connection) {
    draft_.snippet.connection = std::move(connection);
    Q_EMIT changed();
}

void SnippetEditorState::setSql(const QString& sql) {
    draft_.snippet.sql = sql.toStdString();
    Q_EMIT changed();
}

QString SnippetEditorState::title() const {
    return draft_.isNew ? QStringLiteral("New Snippet") : QStringLiteral("Edit Snippet");
}

bool SnippetEditorState::canSave() const {
    const bool named = std::ranges::any_of(draft_.snippet.name, [](char c) { return c != ' ' && c != '\t'; });
    return named && !QString::fromStdString(draft_.snippet.sql).trimmed().isEmpty();
}

QString SnippetEditorState::placeholderHint() const {
    QString text = QString::fromUtf8(kHintText);
    const std::vector<std::string> names = Placeholder::names(std::string_view(draft_.snippet.sql));
    // With names `a` and `b` the hint gains " Asks for a, b."; with none it stays the fixed text.
    if (names.empty()) return text;
    QStringList list;
    for (const std::string& name : names) list << QString::fromStdString(name);
    return text + QStringLiteral(" Asks for ") + list.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString SnippetEditorState::connectionLabel(const std::optional<std::string>& id, const DBConnection* found) {
    if (!id) return QStringLiteral("Any Connection");
    return QString::fromStdString(found ? found->name : *id);
}

void SnippetEditorState::save() {
    Snippet copy = draft_.snippet;
    // The id goes to the copy alone. The draft stays new, so after a failed save the next attempt
    // derives an id again from the name as it is then.
    if (draft_.isNew) copy.id = library_.uniqueSnippetID(copy.name);
    QPointer<SnippetEditorState> self(this);
    QPointer<QueryLibrary> library(&library_);
    auto body = [self, library, copy = std::move(copy)](CancelToken) -> QCoro::Task<> {
        // The library is checked before it is called, the sheet only after the await, since it can
        // go away in between. A false answer leaves the sheet open with its draft intact.
        if (!library) co_return;
        const bool stored = co_await library->saveSnippet(copy);
        if (self && stored && self->close_) self->close_();
    };
    TaskHandle<>::start(std::move(body));
}

void SnippetEditorState::remove() {
    // Returns before anything is deleted or closed, so a new draft's sheet stays open.
    if (draft_.isNew) return;
    QPointer<SnippetEditorState> self(this);
    QPointer<QueryLibrary> library(&library_);
    auto body = [self, library, id = draft_.snippet.id](CancelToken) -> QCoro::Task<> {
        if (library) co_await library->deleteSnippet(id);
        // Runs even when the library is already gone.
        if (self && self->close_) self->close_();
    };
    TaskHandle<>::start(std::move(body));
}

}  // namespace tolvan::ui
