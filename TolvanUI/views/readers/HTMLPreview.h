#pragma once
// The offline preview of an HTML file of a root: the card's text rendered
// by the web engine with scripts off, in an off-the-record profile of its
// own, behind a request filter that lets only the program's "tvfile"
// scheme, inline data and about: pages load. The page is served at its own
// tvfile address, so its relative images and style sheets are read from
// the file's root through the box (at most eight at a time). Links never
// navigate inside the preview: a file of the root opens through `openFile`,
// web and mail links go to the system, all else is ignored. GUI thread only.
// Where the engine cannot start (its helper program is missing, its
// sandbox cannot start, or its renderer dies before the first page) the
// simplified HTMLFallbackView stands in, saying why: the engine is never
// asked for a page where it would end the program instead. The web
// engine's headers stay inside the .cpp.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QUrl>
#include <QWidget>

#include "TolvanUI/models/readers/HTMLEngineHost.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class HTMLFallbackView;
class SystemActions;

class HTMLPreview : public QWidget {
    Q_OBJECT
public:
    // Called with a root-relative address ("/docs/b.html"), percent-encoded.
    using OpenFile = std::function<void(const QUrl&)>;

    // Registers the "tvfile" scheme with the web engine; must run once
    // before the QApplication is made.
    static void registerScheme();
    // What this computer offers the engine, looked at once. Tests may
    // answer for it; none goes back to looking.
    static HTMLEngineHost engineHost();
    static void setEngineHostForTests(std::optional<HTMLEngineHost> answer);
    // Whether the engine's helper program is there to start, for tests
    // that only ask for the simplified view.
    static void setEngineCanStartForTests(std::optional<bool> answer);

    HTMLPreview(ClientCalls calls, std::string rootId, QString path, OpenFile openFile, SystemActions& system,
                QWidget* parent = nullptr);
    ~HTMLPreview() override;

    // Shows `html`; the same text as the one shown loads nothing.
    void setText(const QString& html);
    // The text last loaded, none before the first load.
    const std::optional<QString>& shown() const { return shown_; }
    // How many times a text was loaded.
    int loads() const { return loads_; }

    // For tests: the engine's view, the page's title and the addresses the
    // request filter blocked, in order.
    QWidget* webView() const;
    // The simplified view standing in for the engine; none while the engine runs.
    HTMLFallbackView* fallback() const { return fallback_; }
    QString pageTitle() const;
    std::vector<QUrl> blocked() const;

Q_SIGNALS:
    void loadFinished(bool ok);

private:
    struct Engine;
    struct Made;
    void load(const QString& html);
    void startEngine();
    // Drops the engine and shows the simplified view with the text shown,
    // under `why`.
    void fallBack(const QString& why);

    std::unique_ptr<Made> made_;
    std::unique_ptr<Engine> engine_;
    HTMLFallbackView* fallback_ = nullptr;
    bool pageLoaded_ = false;
    std::optional<QString> shown_;
    int loads_ = 0;
};

}  // namespace tolvan::ui
