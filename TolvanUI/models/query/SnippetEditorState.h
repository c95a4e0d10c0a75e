#pragma once
// The snippet sheet's working copy of a snippet: what it is titled, whether
// it may be saved, the placeholder hint under its SQL, and its save and
// delete. Nothing typed reaches the box or the window's snippet list until a
// save succeeds; a new snippet takes its id from its name at the moment it is
// saved. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "TolvanCore/db/library/Snippet.h"

namespace tolvan {
struct DBConnection;
}

namespace tolvan::ui {

class QueryLibrary;

struct SnippetDraft {
    Snippet snippet;
    bool isNew = false;  // not on the box yet; an empty id, assigned when saved

    // The id, or "new" for a snippet not saved yet.
    QString identity() const;
};

class SnippetEditorState : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kHintText =
        "{{name}} is a value, sent as a parameter. After FROM, JOIN or a dot it is a name, quoted. "
        "{{x:ident}} forces a name.";

    SnippetEditorState(QueryLibrary& library, SnippetDraft draft, std::function<void()> close,
                       QObject* parent = nullptr);

    const SnippetDraft& draft() const { return draft_; }
    void setName(const QString& name);
    void setConnection(std::optional<std::string> connection);
    void setSql(const QString& sql);

    QString title() const;
    // A name with something besides spaces and tabs, and SQL with something
    // besides white space and line breaks.
    bool canSave() const;
    QString placeholderHint() const;
    // "Any Connection", the connection's name, or the id the window does not know.
    static QString connectionLabel(const std::optional<std::string>& id, const DBConnection* found);

    // Saves a copy; the sheet closes only when the box stored it.
    void save();
    // Deletes the snippet and closes, whatever the box answered.
    void remove();

Q_SIGNALS:
    void changed();

private:
    QueryLibrary& library_;
    SnippetDraft draft_;
    std::function<void()> close_;
};

}  // namespace tolvan::ui
