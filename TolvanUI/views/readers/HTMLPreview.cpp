#include "TolvanUI/views/readers/HTMLPreview.h"

#include <mutex>
#include <vector>

#include <QBuffer>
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

namespace tolvan::ui {
namespace {

// Blocks every request outside tvfile, data and about, whatever starts it.
class PreviewRequestFilter final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (HTMLPreviewRules::allowsRequest(info.requestUrl())) return;
        info.block(true);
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
        : QWebEngineUrlSchemeHandler(parent), reads_(std::move(calls), std::move(rootId), this),
          pagePath_(std::move(pagePath)) {}

    void setPage(const QString& html) { page_ = html.toUtf8(); }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const auto path = HTMLPreviewRules::resourcePath(job->requestUrl());
        if (!path) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        if (*path == pagePath_) {
            reply(job, QByteArrayLiteral("text/html"), page_);
            return;
        }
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
        : QWebEnginePage(profile, parent), address_(std::move(address)), openFile_(std::move(openFile)),
          system_(system) {}

protected:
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

struct HTMLPreview::Engine {
    QWebEngineProfile* profile = nullptr;
    PreviewRequestFilter* filter = nullptr;
    PreviewFiles* files = nullptr;
    PreviewPage* page = nullptr;
    QWebEngineView* view = nullptr;
    QUrl address;
};

void HTMLPreview::registerScheme() {
    QWebEngineUrlScheme scheme(QByteArrayLiteral("tvfile"));
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

HTMLPreview::HTMLPreview(ClientCalls calls, std::string rootId, QString path, OpenFile openFile,
                         SystemActions& system, QWidget* parent)
    : QWidget(parent), engine_(std::make_unique<Engine>()) {
    setObjectName(QStringLiteral("htmlPreview"));
    Engine& e = *engine_;
    e.address = HTMLPreviewRules::pageUrl(path);
    // A profile without a storage name is off the record: nothing the page
    // stores outlives this preview.
    e.profile = new QWebEngineProfile(this);
    e.profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    e.profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // The filter comes before the page exists, so no load ever runs without it.
    e.filter = new PreviewRequestFilter(e.profile);
    e.profile->setUrlRequestInterceptor(e.filter);
    e.files = new PreviewFiles(std::move(calls), std::move(rootId), *HTMLPreviewRules::resourcePath(e.address),
                               e.profile);
    e.profile->installUrlSchemeHandler(QByteArrayLiteral("tvfile"), e.files);
    QWebEngineSettings* settings = e.profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    e.page = new PreviewPage(e.profile, e.address, std::move(openFile), system, this);
    e.page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    e.view = new QWebEngineView(this);
    e.view->setPage(e.page);
    e.view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(e.page, &QWebEnginePage::loadFinished, this, &HTMLPreview::loadFinished);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(e.view);
}

HTMLPreview::~HTMLPreview() {
    // The page goes before its profile, as the engine requires.
    if (engine_ && engine_->view) {
        delete engine_->view;
        delete engine_->page;
    }
}

void HTMLPreview::setText(const QString& html) {
    if (shown_ && *shown_ == html) return;
    load(html);
}

void HTMLPreview::load(const QString& html) {
    shown_ = html;
    ++loads_;
    engine_->files->setPage(html);
    engine_->page->load(engine_->address);
}

QWidget* HTMLPreview::webView() const { return engine_->view; }

QString HTMLPreview::pageTitle() const { return engine_->page->title(); }

std::vector<QUrl> HTMLPreview::blocked() const { return engine_->filter->blocked(); }

}  // namespace tolvan::ui
