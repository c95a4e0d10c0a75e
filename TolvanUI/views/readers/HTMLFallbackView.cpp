#include "TolvanUI/views/readers/HTMLFallbackView.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include "TolvanUI/models/readers/FileSchemeReads.h"
#include "TolvanUI/models/readers/HTMLPreviewRules.h"
#include "TolvanUI/models/runtime/SystemActions.h"

namespace tolvan::ui {
namespace {

// The payload of a data: address ("data:image/png;base64,...." or
// percent-encoded text); none when it is not one.
std::optional<QByteArray> fallbackDataPayload(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0) return std::nullopt;
    const QByteArray whole = url.toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = whole.indexOf(',');
    if (comma < 0) return std::nullopt;
    const QByteArray head = whole.left(comma);
    const QByteArray body = whole.mid(comma + 1);
    if (head.endsWith(";base64")) return QByteArray::fromBase64(QByteArray::fromPercentEncoding(body));
    return QByteArray::fromPercentEncoding(body);
}

// Qt's HTML reader puts a picture that directly follows the end of a list
// into the list's last item. An empty block after such a list end keeps the
// picture out of it and adds no space of its own.
QString keepPicturesOutOfLists(const QString& html) {
    // QString's replace knows the captures \1 to \9 and no whole-match
    // \0, so the list's end tag is a capture of its own.
    static const QRegularExpression listEnd(QStringLiteral("(</\\s*(?:ul|ol)\\s*>)(?=\\s*<\\s*img\\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out = html;
    out.replace(listEnd, QStringLiteral("\\1<div></div>"));
    return out;
}

}  // namespace

// Hands every resource the document asks for to the view's rules instead of
// Qt's own loader, which would read local files.
class HTMLFallbackView::Browser final : public QTextBrowser {
public:
    Browser(HTMLFallbackView& owner, QWidget* parent) : QTextBrowser(parent), owner_(owner) {}
    QVariant loadResource(int type, const QUrl& name) override { return owner_.resource(type, name); }

private:
    HTMLFallbackView& owner_;
};

HTMLFallbackView::HTMLFallbackView(ClientCalls calls, std::string rootId, QString path, OpenFile openFile,
                                   SystemActions& system, QWidget* parent)
    : QWidget(parent),
      reads_(new FileSchemeReads(std::move(calls), std::move(rootId), this)),
      address_(HTMLPreviewRules::pageUrl(path)),
      openFile_(std::move(openFile)),
      system_(system) {
    setObjectName(QStringLiteral("htmlFallback"));
    note_ = new QLabel(QString::fromUtf8(kNoteText), this);
    note_->setObjectName(QStringLiteral("htmlFallbackNote"));
    note_->setWordWrap(true);
    note_->setForegroundRole(QPalette::PlaceholderText);
    note_->setContentsMargins(12, 6, 12, 6);
    browser_ = new Browser(*this, this);
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->document()->setBaseUrl(HTMLPreviewRules::baseUrl(path));
    connect(browser_, &QTextBrowser::anchorClicked, this, &HTMLFallbackView::follow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(note_);
    layout->addWidget(browser_, 1);
}

HTMLFallbackView::~HTMLFallbackView() {
    // The page asks this view for its pictures until it is gone (a focus
    // leaving it lays its lines out again), so it goes while the view is
    // still whole.
    delete browser_;
}

QTextBrowser* HTMLFallbackView::browser() const { return browser_; }

void HTMLFallbackView::setNote(const QString& text) { note_->setText(text); }

void HTMLFallbackView::setText(const QString& html) {
    html_ = keepPicturesOutOfLists(html);
    browser_->setHtml(html_);
}

QVariant HTMLFallbackView::resource(int type, const QUrl& name) {
    const QUrl url = browser_->document()->baseUrl().resolved(name);
    if (const auto data = fallbackDataPayload(url)) {
        if (type == QTextDocument::StyleSheetResource) return QString::fromUtf8(*data);
        return *data;
    }
    const auto path =
        url.scheme() == QLatin1String(HTMLPreviewRules::kScheme) ? HTMLPreviewRules::resourcePath(url) : std::nullopt;
    if (!path) {
        blocked_.push_back(url);
        return {};
    }
    if (const auto kept = files_.find(*path); kept != files_.end()) {
        if (!kept->second) return {};
        if (type == QTextDocument::StyleSheetResource) return QString::fromUtf8(*kept->second);
        return *kept->second;
    }
    if (reading_.insert(*path).second) {
        QPointer<HTMLFallbackView> self(this);
        reads_->read(*path, [self, file = *path](const FileSchemeReads::Answer& answer) {
            if (!self) return;
            self->reading_.erase(file);
            self->files_[file] = answer ? std::optional<QByteArray>(QByteArray::fromStdString(*answer)) : std::nullopt;
            if (answer) self->redrawSoon();
        });
    }
    return {};
}

void HTMLFallbackView::redrawSoon() {
    // Several files arriving together draw the page once.
    redrawOnce_.request();
}

void HTMLFallbackView::redraw() {
    const int scrolled = browser_->verticalScrollBar()->value();
    browser_->setHtml(html_);
    browser_->verticalScrollBar()->setValue(scrolled);
    Q_EMIT resourcesChanged();
}

void HTMLFallbackView::follow(const QUrl& link) {
    const QUrl url = address_.resolved(link);
    const auto decision = HTMLPreviewRules::navigation(url, true, address_);
    using Nav = HTMLPreviewRules::Navigation;
    if (decision.action == Nav::OpenExternal) system_.openUrl(decision.url);
    else if (decision.action == Nav::OpenFile && openFile_) openFile_(decision.url);
    else if (decision.action == Nav::Allow && url.hasFragment()) browser_->scrollToAnchor(url.fragment());
}

}  // namespace tolvan::ui
