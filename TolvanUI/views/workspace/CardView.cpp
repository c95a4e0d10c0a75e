#include "TolvanUI/views/workspace/CardView.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/SavesToDisk.h"
#include "TolvanUI/models/cards/ShowsLoading.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/window/CardPreferences.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/design/HeaderRule.h"
#include "TolvanUI/views/theme/Chip.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/KindBadge.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/workspace/CardTitle.h"
#include "TolvanUI/views/workspace/DeckSymbols.h"
#include "TolvanUI/views/workspace/StoredCardView.h"

namespace tolvan::ui {
namespace {

CardView::ContentFactory& cardContentFactory() {
    static CardView::ContentFactory factory;
    return factory;
}

// A small round mark of one palette colour.
class CardDot : public QWidget {
public:
    CardDot(PaletteRole role, QWidget* parent) : QWidget(parent), role_(role) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::color(role_, this));
        p.drawEllipse(rect());
    }

private:
    PaletteRole role_;
};

// The card's outline: a rounded rectangle, or a plain one for square cards.
QPainterPath cardShape(const QRectF& box, qreal radius) {
    QPainterPath path;
    if (radius <= 0) path.addRect(box);
    else path.addRoundedRect(box, radius, radius);
    return path;
}

QFont cardFont(const QWidget* widget, qreal pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = widget->font();
    font.setPixelSize(qRound(pixels));
    font.setWeight(weight);
    return font;
}

}  // namespace

void CardView::setContentFactory(ContentFactory factory) { cardContentFactory() = std::move(factory); }

CardView::CardView(AppModel& model, Prefs& prefs, std::shared_ptr<WorkspaceCard> card, bool fills, QWidget* parent)
    : QWidget(parent), model_(model), prefs_(prefs), workspace_(model.workspace()), card_(card), id_(card->id()),
      fills_(fills) {
    ActiveCard::markCard(this, id_);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader();
    column->addWidget(header_);
    // The hairline under the header sweeps while the card loads.
    hairline_ = new HeaderRule(this);
    column->addWidget(hairline_);
    buildContent();
    column->addWidget(content_, 1);

    for (auto signal : {&Workspace::cardsChanged, &Workspace::activeIdChanged, &Workspace::focusedIdChanged,
                        &Workspace::splitIdChanged, &Workspace::focusModeChanged})
        connect(&workspace_, signal, this, &CardView::scheduleRefresh);
    connect(card.get(), &WorkspaceCard::flaggedChanged, this, &CardView::scheduleRefresh);
    connect(&card->model(), &CardModel::changed, this, &CardView::scheduleRefresh);
    refresh();
}

CardView::~CardView() = default;

void CardView::buildHeader() {
    const auto card = card_.lock();
    header_ = new QWidget(this);
    headerRow_ = new QHBoxLayout(header_);
    headerRow_->setSpacing(8);
    badge_ = new KindBadge(card->model().kind(), header_);
    headerRow_->addWidget(badge_);
    title_ = new CardTitle(header_);
    headerRow_->addWidget(title_, 1);
    unsaved_ = new CardDot(PaletteRole::Amber, header_);
    unsaved_->setToolTip(QStringLiteral("Unsaved changes."));
    headerRow_->addWidget(unsaved_);

    if (card->origin()) {
        originChip_ = new Chip(header_);
        originChip_->addText(QStringLiteral("↰"));
        originChip_->addText(QString::fromStdString(card->origin()->label));
        originChip_->setCursor(Qt::PointingHandCursor);
        originChip_->installEventFilter(this);
        headerRow_->addWidget(originChip_);
    }
    QString tip;
    const QString detail = detailText(&tip);
    if (card->model().detail().kind == CardDetail::Kind::None) {
        auto* date = new QLabel(detail, header_);
        date->setTextFormat(Qt::PlainText);
        date->setFont(cardFont(this, 11));
        detailChip_ = date;
    } else if (!detail.isEmpty()) {
        Chip* chip = Chip::withText(detail, header_);
        chip->setToolTip(tip.toHtmlEscaped());
        detailChip_ = chip;
    }
    if (detailChip_) headerRow_->addWidget(detailChip_);
    headerRow_->addSpacing(6);

    flag_ = new DeckIconButton(QString(), QString(), header_);
    split_ = new DeckIconButton(QString(), QString(), header_);
    focus_ = new DeckIconButton(QString(), QString(), header_);
    close_ = new DeckIconButton(QStringLiteral("xmark"), QString(), header_);
    for (IconButton* b : {flag_, split_, focus_, close_}) headerRow_->addWidget(b);

    connect(flag_, &QAbstractButton::clicked, this, [this] {
        if (auto c = card_.lock()) CardHeaderActions::toggleFlag(*c);
    });
    connect(split_, &QAbstractButton::clicked, this, [this] { CardHeaderActions::toggleSplit(workspace_, id_); });
    connect(focus_, &QAbstractButton::clicked, this, [this] { CardHeaderActions::toggleFocus(workspace_, id_); });
    connect(close_, &QAbstractButton::clicked, this, [this] { CardHeaderActions::close(workspace_, id_); });
}

void CardView::buildContent() {
    const auto card = card_.lock();
    if (cardContentFactory()) content_ = cardContentFactory()(model_, *card, this);
    if (!content_) {
        if (auto* stored = dynamic_cast<StoredCardModel*>(&card->model())) {
            auto* view = new StoredCardView(stored->body(), this);
            connect(stored, &CardModel::changed, view, [view, stored] { view->showBody(stored->body()); });
            content_ = view;
        } else {
            auto* none = new QLabel(QString::fromLatin1(kNoViewText), this);
            none->setAlignment(Qt::AlignCenter);
            content_ = none;
        }
    }
}

QString CardView::detailText(QString* toolTip) const {
    const auto card = card_.lock();
    const CardDetail detail = card->model().detail();
    switch (detail.kind) {
    case CardDetail::Kind::Connection:
        for (const auto& c : model_.allConnections())
            if (c.id == detail.id) {
                *toolTip = QString::fromStdString(c.name);
                return QString::fromStdString(c.name);
            }
        return {};
    case CardDetail::Kind::Repo: {
        const std::string repo = detail.id.substr(0, detail.id.find("--"));
        for (const auto& r : model_.allRepos())
            if (r.id == repo) {
                *toolTip = QString::fromStdString(r.path);
                return QString::fromStdString(r.name);
            }
        return {};
    }
    case CardDetail::Kind::Root: {
        QString name = QString::fromStdString(detail.id);
        *toolTip = name;
        for (const auto& r : model_.allRoots())
            if (r.id == detail.id) {
                name = QString::fromStdString(r.name);
                *toolTip = QString::fromStdString(r.path);
            }
        const CardBody body = card->model().body();
        if (const auto* file = body.as<CardBody::File>()) {
            name += QStringLiteral(" · ") + QString::fromStdString(file->path);
            *toolTip += QLatin1Char('/') + QString::fromStdString(file->path);
        }
        return name;
    }
    case CardDetail::Kind::None: {
        const QDateTime opened = QDateTime::fromMSecsSinceEpoch(card->openedAt().millisSinceEpoch, Qt::UTC);
        return QLocale().toString(opened.toLocalTime(), QLocale::ShortFormat);
    }
    }
    return {};
}

bool CardView::productionConnection() const {
    const auto card = card_.lock();
    if (!card) return false;
    const CardDetail detail = card->model().detail();
    if (detail.kind != CardDetail::Kind::Connection) return false;
    for (const auto& c : model_.allConnections())
        if (c.id == detail.id) return c.environment == DBEnvironment::Production;
    return false;
}

void CardView::scheduleRefresh() {
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refresh();
    });
}

void CardView::refresh() {
    const auto card = card_.lock();
    if (!card) return;
    const bool windowActive = window() && window()->isActiveWindow();
    plan_ = CardHeaderPlan::of(workspace_, *card, fills_, CardPreferences::rounded(prefs_), windowActive);
    header_->setFixedHeight(plan_.headerHeight);
    headerRow_->setContentsMargins(plan_.headerPadding, 0, plan_.headerPadding, 0);
    header_->setAutoFillBackground(plan_.isFlush);
    title_->setTitle(card->model().title());
    title_->setFont(cardFont(this, 13, QFont::Medium));
    if (plan_.monospacedTitle) {
        QFont mono = title_->font();
        mono.setFamilies({QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono")});
        mono.setStyleHint(QFont::Monospace);
        title_->setFont(mono);
    }
    const auto* loads = dynamic_cast<const ShowsLoading*>(&card->model());
    hairline_->setLoading(loads && loads->isLoading());
    const auto* file = dynamic_cast<const SavesToDisk*>(&card->model());
    unsaved_->setVisible(file && file->isDirty());
    flag_->setSymbol(plan_.flag.symbol);
    flag_->setHelp(plan_.flag.toolTip);
    flag_->setTint(card->flagged() ? std::optional(PaletteRole::Red) : std::nullopt);
    split_->setVisible(plan_.split.shown);
    split_->setSymbol(plan_.split.symbol);
    split_->setHelp(plan_.split.toolTip);
    focus_->setVisible(plan_.focus.shown);
    focus_->setSymbol(plan_.focus.symbol);
    focus_->setHelp(plan_.focus.toolTip);
    close_->setHelp(plan_.close.toolTip);
    if (originChip_ && plan_.origin) originChip_->setToolTip(plan_.origin->toolTip);
    changeEvent(nullptr);
    fitChips();
    update();
}

void CardView::fitChips() {
    // The first of origin + detail, detail alone, nothing, that fits.
    if (!header_) return;
    const auto width = [](QWidget* w) { return w ? w->sizeHint().width() + 8 : 0; };
    // The title keeps room for a few characters; the spacer takes 6 px.
    constexpr int kTitleLeast = 48;
    int fixed = 2 * plan_.headerPadding + badge_->sizeHint().width() + 8 + kTitleLeast + 8 + 6;
    for (IconButton* b : {flag_, split_, focus_, close_})
        if (!b->isHidden()) fixed += b->width() + 8;
    if (unsaved_->isVisibleTo(this)) fixed += 15;
    const int room = header_->width() - fixed;
    const bool both = width(originChip_) + width(detailChip_) <= room;
    const bool detailOnly = width(detailChip_) <= room;
    if (originChip_) originChip_->setVisible(both);
    if (detailChip_) detailChip_->setVisible(both || detailOnly);
}

void CardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitChips();
    if (plan_.cornerRadius > 0) {
        // Children cannot be clipped with antialiasing, so the corners are masked.
        const QPainterPath shape = cardShape(QRectF(rect()), plan_.cornerRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
}

void CardView::changeEvent(QEvent* event) {
    if (event) QWidget::changeEvent(event);
    if (event && event->type() != QEvent::PaletteChange && event->type() != QEvent::ActivationChange) return;
    if (event && event->type() == QEvent::ActivationChange) {
        scheduleRefresh();
        return;
    }
    QPalette pal = header_->palette();
    pal.setColor(QPalette::Window, Palette::color(PaletteRole::Panel, this));
    header_->setPalette(pal);
    if (auto* label = qobject_cast<QLabel*>(detailChip_)) {
        QPalette muted = label->palette();
        muted.setColor(QPalette::WindowText, Palette::color(PaletteRole::Muted, this));
        label->setPalette(muted);
    }
    if (auto* none = qobject_cast<QLabel*>(content_)) {
        QPalette muted = none->palette();
        muted.setColor(QPalette::WindowText, Palette::color(PaletteRole::Muted, this));
        none->setPalette(muted);
    }
}

bool CardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == originChip_ && event->type() == QEvent::MouseButtonRelease && plan_.origin) {
        CardHeaderActions::followOrigin(workspace_, *plan_.origin);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = cardShape(box, plan_.cornerRadius);
    p.fillPath(shape, Palette::color(PaletteRole::Surface, this));
    if (productionConnection()) {
        // A red band along the top edge, rounded like the card's top corners.
        p.save();
        p.setClipPath(shape);
        p.fillRect(QRectF(box.left(), box.top(), box.width(), 2), Palette::color(PaletteRole::Red, this));
        p.restore();
    }
    if (plan_.showsActive) {
        p.setPen(QPen(Palette::withOpacity(Palette::color(PaletteRole::Ink, this), 0.4), 1));
    } else if (plan_.isFlush) {
        return;
    } else {
        p.setPen(QPen(Palette::color(PaletteRole::Shadow, this), 0.5));
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

}  // namespace tolvan::ui
