/*
 * Shows an HTML page in a locked-down web engine, or in the simpler fallback view when the engine
 * cannot run. The host is checked first, and the answer picks one of the two paths; an engine
 * whose renderer dies before a page has loaded is swapped for the fallback later. Text goes to the
 * scheme handler, then the page loads its own address and the handler answers with that text.
 * Requests pass the filter, and navigations pass the page's rules.
 */
#include "TolvanUI/views/readers/HTMLPreview.h"

#include <sched.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "TolvanUI/models/readers/FileSchemeReads.h"
#include "TolvanUI/models/readers/HTMLPreviewRules.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/views/readers/HTMLFallbackView.h"

namespace tolvan::ui {
namespace {

// Blocks every request outside tvfile, data and about, whatever starts it.
class PreviewRequestFilter final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (HTMLPreviewRules::allowsRequest(info.requestUrl())) return;
        info.block(true);
        // Guards the list against a blocked() call from another thread while an address is being
        // added.
        const std::lock_guard lock(mutex_);
        blocked_.push_back(info.requestUrl());
    }
    std::vector<QUrl> blocked() const {
        const std::lock_guard lock(mutex_);
        return blocked_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<QUrl> blocked_;
};

// Serves the page itself from the card's text and every other tvfile
// address from the root, through the bounded reads.
class PreviewFiles final : public QWebEngineUrlSchemeHandler {
public:
    PreviewFiles(ClientCalls calls, std::string rootId, QString pagePath, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent),
          reads_(std::move(calls), std::move(rootId), this),
          pagePath_(std::move(pagePath)) {}

    // Call this before loading the page address, since requestStarted answers that address from
    // the text held here.
    void setPage(const QString& html) { page_ = html.toUtf8(); }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const auto path = HTMLPreviewRules::resourcePath(job->requestUrl());
        if (!path) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        // The page's own address gets the text from setPage, even where the file in the root
        // differs from it.
        if (*path == pagePath_) {
            reply(job, QByteArrayLiteral("text/html"), page_);
            return;
        }
        // The read answers later, and the engine may have deleted the job by then; the pointer
        // turns null and the answer is dropped.
        QPointer<QWebEngineUrlRequestJob> waiting(job);
        const QString type = HTMLPreviewRules::mimeType(*path);
        const std::uint64_t ticket = reads_.read(*path, [waiting, type](const FileSchemeReads::Answer& answer) {
            if (!waiting) return;
            if (!answer) {
                waiting->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            reply(waiting, type.toUtf8(), QByteArray::fromStdString(*answer));
        });
        // A request the engine gives up is answered by nobody.
        QPointer<PreviewFiles> self(this);
        connect(job, &QObject::destroyed, this, [self, ticket] {
            if (self) self->reads_.cancel(ticket);
        });
    }

private:
    static void reply(QWebEngineUrlRequestJob* job, const QByteArray& type, const QByteArray& bytes) {
        // The engine reads from the buffer after this returns, so the job owns it and both go
        // together. The data is set before open, because QBuffer ignores setData while open.
        auto* buffer = new QBuffer(job);
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    }

    FileSchemeReads reads_;
    QString pagePath_;
    QByteArray page_;
};

class PreviewPage final : public QWebEnginePage {
public:
    PreviewPage(QWebEngineProfile* profile, QUrl address, HTMLPreview::OpenFile openFile, SystemActions& system,
                QObject* parent)
        : QWebEnginePage(profile, parent),
          address_(std::move(address)),
          openFile_(std::move(openFile)),
          system_(system) {}

protected:
    // Only Allow lets the engine go on. The other outcomes return false and may hand the address
    // to the system or to the card instead. Frames inside the page are judged by the same rules as
    // the page itself.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        const auto decision = HTMLPreviewRules::navigation(url, type == NavigationTypeLinkClicked, address_);
        using Nav = HTMLPreviewRules::Navigation;
        // Acted on one turn later, outside the engine's call.
        QPointer<PreviewPage> self(this);
        if (decision.action == Nav::OpenExternal) {
            QTimer::singleShot(0, this, [self, target = decision.url] {
                if (self) self->system_.openUrl(target);
            });
        } else if (decision.action == Nav::OpenFile && openFile_) {
            QTimer::singleShot(0, this, [self, target = decision.url] {
                if (self && self->openFile_) self->openFile_(target);
            });
        }
        return decision.action == Nav::Allow;
    }

private:
    QUrl address_;
    HTMLPreview::OpenFile openFile_;
    SystemActions& system_;
};

}  // namespace

// What the preview was made with, kept to make the fallback from.
struct HTMLPreview::Made {
    ClientCalls calls;
    std::string rootId;
    QString path;
    OpenFile openFile;
    SystemActions& system;
};

// Plain pointers without ownership: the preview is the Qt parent of the profile, page and view,
// and the profile is the parent of the filter and the file handler. Dropping this struct deletes
// none of them.
struct HTMLPreview::Engine {
    QWebEngineProfile* profile = nullptr;
    PreviewRequestFilter* filter = nullptr;
    PreviewFiles* files = nullptr;
    PreviewPage* page = nullptr;
    QWebEngineView* view = nullptr;
    QUrl address;
};

// Call this at startup, before the application object and any web engine use; Qt does not take new
// schemes later. Host syntax gives the addresses a host and a path but no port.
void HTMLPreview::registerScheme() {
    QWebEngineUrlScheme scheme(QByteArrayLiteral("tvfile"));
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

namespace {

// Holds an answer set by tests. While it is empty, engineHost reports what it finds on the
// machine.
std::optional<HTMLEngineHost>& previewEngineAnswer() {
    static std::optional<HTMLEngineHost> answer;
    return answer;
}

// The engine runs its pages in a helper program: the one named in the
// environment, else the one installed with Qt.
bool previewHelperFound() {
    // A path named in the environment is final: if nothing runnable is there, the installed helper
    // is not tried.
    const QString named = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    const QString path = !named.isEmpty() ? named
                                          : QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                                                QStringLiteral("/QtWebEngineProcess");
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The ways the engine takes to run without its sandbox.
bool previewSandboxOff() {
    // Being set is enough here, whatever the value, so "0" counts as off too.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return true;
    // The flags are compared as whole words, so a longer flag that merely starts the same does not
    // match.
    if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ').contains(QStringLiteral("--no-sandbox")))
        return true;
    return QCoreApplication::arguments().contains(QStringLiteral("--no-sandbox"));
}

// The sandbox puts each helper in a user namespace of its own; a child
// tries to make one, as the engine would, and reports whether it could.
bool previewUserNamespaces() {
    // The attempt runs in a child so that this process keeps its own namespace. It also needs a
    // single thread, which a forked child has and a GUI program may not. The child leaves through
    // _exit, so no exit handlers or destructors of the copied program run.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; any other error counts as no
    // namespace. Waiting also reaps the child.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

HTMLEngineHost HTMLPreview::engineHost() {
    // Comes before the lookup, so a test answer works even after the real one is cached, and
    // avoids the fork when set early enough.
    if (const auto& answer = previewEngineAnswer()) return *answer;
    // Looked up once per process: later changes to the environment are not seen.
    static const HTMLEngineHost looked = [] {
        HTMLEngineHost host;
        host.helperFound = previewHelperFound();
        host.runningAsRoot = geteuid() == 0;
        host.sandboxOff = previewSandboxOff();
        // Only a sandbox that would start needs the namespace.
        host.userNamespaces = host.runningAsRoot || host.sandboxOff || previewUserNamespaces();
        return host;
    }();
    return looked;
}

void HTMLPreview::setEngineHostForTests(std::optional<HTMLEngineHost> answer) { previewEngineAnswer() = answer; }

void HTMLPreview::setEngineCanStartForTests(std::optional<bool> answer) {
    // No answer goes back to the real lookup; false gives a host without a helper.
    if (!answer) {
        previewEngineAnswer().reset();
        return;
    }
    HTMLEngineHost host;
    host.helperFound = *answer;
    host.sandboxOff = true;
    previewEngineAnswer() = host;
}

HTMLPreview::HTMLPreview(ClientCalls calls, std::string rootId, QString path, OpenFile openFile, SystemActions& system,
                         QWidget* parent)
    : QWidget(parent),
      made_(std::make_unique<Made>(
          Made{std::move(calls), std::move(rootId), std::move(path), std::move(openFile), system})) {
    setObjectName(QStringLiteral("htmlPreview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // From here on either engine_ or fallback_ is set, and the methods below rely on that: with no
    // engine they use the fallback unchecked.
    if (const std::optional<QString> why = HTMLEngineHost::blocker(engineHost())) fallBack(*why);
    else startEngine();
}

void HTMLPreview::startEngine() {
    engine_ = std::make_unique<Engine>();
    Engine& e = *engine_;
    e.address = HTMLPreviewRules::pageUrl(made_->path);
    // A profile without a storage name is off the record: nothing the page
    // stores outlives this preview.
    e.profile = new QWebEngineProfile(this);
    e.profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    e.profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // The filter comes before the page exists, so no load ever runs without it.
    e.filter = new PreviewRequestFilter(e.profile);
    e.profile->setUrlRequestInterceptor(e.filter);
    // The page path goes through the same conversion that requestStarted applies to each address,
    // so the two compare equal for the page itself.
    e.files = new PreviewFiles(made_->calls, made_->rootId, *HTMLPreviewRules::resourcePath(e.address), e.profile);
    e.profile->installUrlSchemeHandler(QByteArrayLiteral("tvfile"), e.files);
    QWebEngineSettings* settings = e.profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    e.page = new PreviewPage(e.profile, e.address, made_->openFile, made_->system, this);
    // A page's own settings override the profile's, so scripts are switched off at this level as
    // well.
    e.page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    e.view = new QWebEngineView(this);
    e.view->setPage(e.page);
    e.view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(e.page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Set by the first good load and not cleared again, so a crash during a later load does
        // not bring in the fallback.
        if (ok) pageLoaded_ = true;
        Q_EMIT loadFinished(ok);
    });
    // A renderer that dies before any page showed means the engine cannot
    // run here; one that dies later is the page's own trouble.
    connect(e.page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (pageLoaded_ || status == QWebEnginePage::NormalTerminationStatus) return;
                // Falling back deletes the page that is sending this signal, so it waits until the
                // signal has returned. If two such calls are queued, the second finds no engine
                // and does nothing.
                QTimer::singleShot(0, this, [this] {
                    if (engine_) fallBack(QString::fromUtf8(HTMLFallbackView::kNoteText));
                });
            });
    layout()->addWidget(e.view);
}

// Used from the constructor, where there is no engine yet, and after a dead renderer. The view
// goes first, then the page, then the profile the page depends on. The filter goes with the
// profile, so blocked() starts over with the fallback's own list.
void HTMLPreview::fallBack(const QString& why) {
    if (engine_) {
        delete engine_->view;
        delete engine_->page;
        delete engine_->profile;
        engine_.reset();
    }
    fallback_ = new HTMLFallbackView(made_->calls, made_->rootId, made_->path, made_->openFile, made_->system, this);
    fallback_->setNote(why);
    layout()->addWidget(fallback_);
    // Text set before the switch is shown again; from the constructor there is none yet.
    if (shown_) fallback_->setText(*shown_);
}

HTMLPreview::~HTMLPreview() {
    // The page goes before its profile, as the engine requires.
    if (engine_ && engine_->view) {
        // Left to Qt, children are deleted in the order they were added, which would take the
        // profile before the page. The profile itself can then wait for that cleanup.
        delete engine_->view;
        delete engine_->page;
    }
}

void HTMLPreview::setText(const QString& html) {
    // The same text again keeps the current page as it is, with its scroll position.
    if (shown_ && *shown_ == html) return;
    load(html);
}

void HTMLPreview::load(const QString& html) {
    // Kept first, so that a fallback made after a crash in this load still has the text.
    shown_ = html;
    ++loads_;
    if (fallback_) {
        fallback_->setText(html);
        return;
    }
    // The address stays the same for each load; only the text behind it changes, so it must be in
    // place before the engine asks.
    engine_->files->setPage(html);
    engine_->page->load(engine_->address);
}

// Null once the fallback is showing, so callers must check it.
QWidget* HTMLPreview::webView() const { return engine_ ? engine_->view : nullptr; }

QString HTMLPreview::pageTitle() const {
    if (engine_) return engine_->page->title();
    return fallback_->browser()->documentTitle();
}

std::vector<QUrl> HTMLPreview::blocked() const {
    if (engine_) return engine_->filter->blocked();
    return fallback_->blocked();
}

}  // namespace tolvan::ui
