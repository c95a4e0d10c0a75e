#pragma once
// The HTML preview where the web engine cannot start: the page drawn by Qt's
// own rich text, under a line that says the preview is simplified. It keeps
// the preview's rules: only the page's own tvfile addresses and inline data
// load, files come from the root through the same bounded reads (one read
// per file, a failed one not asked again), and links never navigate inside
// the view. Scripts never run here. GUI thread only.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "TolvanUI/models/readers/HTMLEngineHost.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"

class QLabel;

namespace tolvan::ui {

class FileSchemeReads;
class SystemActions;

class HTMLFallbackView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kNoteText = HTMLEngineHost::kNotStarted;
    using OpenFile = std::function<void(const QUrl&)>;

    HTMLFallbackView(ClientCalls calls, std::string rootId, QString path, OpenFile openFile, SystemActions& system,
                     QWidget* parent = nullptr);
    ~HTMLFallbackView() override;

    void setText(const QString& html);
    // The line above the page: why the engine is not drawing it.
    void setNote(const QString& text);

    // For tests: the page, the note line and the addresses refused.
    QTextBrowser* browser() const;
    QLabel* note() const { return note_; }
    const std::vector<QUrl>& blocked() const { return blocked_; }

Q_SIGNALS:
    // A file the page uses arrived and the page was drawn again with it.
    void resourcesChanged();

private:
    class Browser;
    QVariant resource(int type, const QUrl& name);
    void follow(const QUrl& link);
    void redrawSoon();
    void redraw();

    FileSchemeReads* reads_ = nullptr;
    Browser* browser_ = nullptr;
    QLabel* note_ = nullptr;
    QUrl address_;
    QString html_;
    OpenFile openFile_;
    SystemActions& system_;
    std::map<QString, std::optional<QByteArray>> files_;  // read (none: failed) by root-relative path
    std::set<QString> reading_;                           // reads sent and not answered
    std::vector<QUrl> blocked_;
    CoalescedCall redrawOnce_{this, [this] { redraw(); }};
};

}  // namespace tolvan::ui
