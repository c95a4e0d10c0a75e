/*
 * Frames one card: a header with its title, chips and buttons, a loading hairline and a body made
 * by the kind's factory. The constructor builds the widgets; later signals from the card, its
 * model, the workspace, the preferences and the scope ask for a coalesced refresh, which computes
 * plan_ and pushes it into the header. Resizing and painting then work from that stored plan. The
 * card is held weakly and can end before its view, so the body is dropped when the card announces
 * its end, and refresh does nothing without a card.
 */
#include "TolvanUI/views/workspace/CardView.h"

#include <map>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/cards/FileHeaderActions.h"
#include "TolvanUI/models/cards/SavesToDisk.h"
#include "TolvanUI/models/cards/ShowsLoading.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/WindowPermissions.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/design/progress/HeaderRule.h"
#include "TolvanUI/views/theme/Chip.h"
#include "TolvanUI/views/theme/ConnectionChip.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/KindBadge.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/workspace/CardTitle.h"
#include "TolvanUI/views/workspace/CardViewFileActions.h"
#include "TolvanUI/views/workspace/CardViewSymbols.h"
#include "TolvanUI/views/workspace/DeckSymbols.h"
#include "TolvanUI/views/workspace/StoredCardView.h"

namespace tolvan::ui {
namespace {

// The one map that setContentFactory writes and buildContent reads. As a local static it is made
// on first use, whatever the order in which other statics start.
std::map<CardKind, CardView::ContentFactory>& cardContentFactories() {
    static std::map<CardKind, CardView::ContentFactory> factories;
    return factories;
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
    // Pixel sizes are whole numbers in QFont, so 12.5 becomes 13.
    font.setPixelSize(qRound(pixels));
    font.setWeight(weight);
    return font;
}

}  // namespace

// A later call replaces the kind's factory, but only for views built afterwards: a view reads the
// map once, in buildContent.
void CardView::setContentFactory(CardKind kind, ContentFactory factory) {
    cardContentFactories()[kind] = std::move(factory);
}

// The card must not be null. The shared pointer keeps it alive while the constructor runs, so
// buildHeader and buildContent lock it without a test. refresh comes last because it writes to the
// header's widgets and the hairline, which must exist by then.
CardView::CardView(const WorkspaceAreas& areas, Prefs& prefs, std::shared_ptr<WorkspaceCard> card, bool fills,
                   QWidget* parent)
    : QWidget(parent),
      areas_(areas),
      prefs_(prefs),
      workspace_(areas.workspace),
      card_(card),
      id_(card->id()),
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
    // Only the body stretches, so it gets the height that the header and the hairline leave.
    column->addWidget(content_, 1);

    for (auto signal : {&DeckWorkspace::cardsChanged, &DeckWorkspace::activeIdChanged, &DeckWorkspace::focusedIdChanged,
                        &DeckWorkspace::splitIdChanged, &DeckWorkspace::focusModeChanged})
        connect(&workspace_, signal, this, &CardView::scheduleRefresh);
    connect(card.get(), &WorkspaceCard::flaggedChanged, this, &CardView::scheduleRefresh);
    connect(card.get(), &WorkspaceCard::ending, this, &CardView::dropBody);
    connect(&card->model(), &CardModel::changed, this, &CardView::scheduleRefresh);
    // The file switches are shared by every file card; the chips read the window's lists.
    connect(&prefs_, &Prefs::changed, this, [this](const QString& key) {
        if (key.startsWith(QLatin1String("file."))) scheduleRefresh();
    });
    connect(&areas_.scope, &ProjectScope::projectsChanged, this, &CardView::scheduleRefresh);
    connect(&areas_.scope, &ProjectScope::scopeChanged, this, &CardView::scheduleRefresh);
    connect(&areas_.git, &GitReads::worktreesChanged, this, &CardView::scheduleRefresh);
    refresh();
}

CardView::~CardView() = default;

// Runs when the card ends. The waiting refresh is cancelled first, then the two parts that were
// built on the model are deleted at once. Their pointers are cleared because refresh, fitChips and
// changeEvent look at them later; the rest of the header stays.
void CardView::dropBody() {
    // Left for later, as a frame that leaves the column is, the body would
    // still hear the window (its refs, the active card, the busy
    // checkouts) and read a model that is gone; its watches go with it.
    refreshOnce_.cancel();
    delete fileActions_;
    fileActions_ = nullptr;
    delete content_;
    content_ = nullptr;
}

// Builds the header's widgets from left to right. Most of their text, symbols and visibility is
// left to refresh, so a change to the card needs no rebuilding here.
void CardView::buildHeader() {
    const auto card = card_.lock();
    header_ = new QWidget(this);
    headerRow_ = new QHBoxLayout(header_);
    headerRow_->setSpacing(8);
    badge_ = new KindBadge(card->model().kind(), header_);
    headerRow_->addWidget(badge_);
    title_ = new CardTitle(header_);
    // The title alone stretches, so spare width goes to it and the chips and buttons stay at the
    // right.
    headerRow_->addWidget(title_, 1);
    unsaved_ = new CardDot(PaletteRole::Amber, header_);
    unsaved_->setToolTip(QStringLiteral("Unsaved changes."));
    headerRow_->addWidget(unsaved_);

    // A card without an origin leaves originChip_ null, which is why later uses test it. The label
    // is read only once, here.
    if (card->origin()) {
        originChip_ = new Chip(header_);
        originChip_->addText(QStringLiteral("↰"));
        originChip_->addText(QString::fromStdString(card->origin()->label));
        originChip_->setCursor(Qt::PointingHandCursor);
        // Clicks on the chip arrive in eventFilter.
        originChip_->installEventFilter(this);
        headerRow_->addWidget(originChip_);
    }
    // The detail chip takes its place here when the chips are first shown.
    gitignoredChip_ = Chip::withText(QString::fromLatin1(CardChips::kGitignoredText), header_);
    gitignoredChip_->setToolTip(QString::fromLatin1(CardChips::kGitignoredToolTip));
    // fitChips decides when it shows. It stays in the row even while hidden, since showChips finds
    // the detail chip's place by its index.
    gitignoredChip_->hide();
    headerRow_->addWidget(gitignoredChip_);
    headerRow_->addSpacing(6);
    if (card->model().kind() == CardKind::File) {
        fileActions_ = new CardViewFileActions(card->model(), prefs_, header_);
        headerRow_->addWidget(fileActions_);
    }

    flag_ = new DeckIconButton(QString(), QString(), header_);
    split_ = new DeckIconButton(QString(), QString(), header_);
    focus_ = new DeckIconButton(QString(), QString(), header_);
    close_ = new DeckIconButton(QStringLiteral("xmark"), QString(), header_);
    for (IconButton* b : {flag_, split_, focus_, close_}) headerRow_->addWidget(b);

    // The flag lives on the card itself, so the card is locked at the click, and a click after its
    // end does nothing. The other three buttons go through the workspace with the id.
    connect(flag_, &QAbstractButton::clicked, this, [this] {
        if (auto c = card_.lock()) CardHeaderActions::toggleFlag(*c);
    });
    connect(split_, &QAbstractButton::clicked, this, [this] { CardHeaderActions::toggleSplit(workspace_, id_); });
    connect(focus_, &QAbstractButton::clicked, this, [this] { CardHeaderActions::toggleFocus(workspace_, id_); });
    connect(close_, &QAbstractButton::clicked, this, [this] { CardHeaderActions::close(workspace_, id_); });
}

// Tries three sources in turn: the factory set for the kind, the stored body's view, and a label
// saying there is no view. A factory that returns null falls through to the next, so content_ is
// never null when this returns.
void CardView::buildContent() {
    const auto card = card_.lock();
    const auto factory = cardContentFactories().find(card->model().kind());
    if (factory != cardContentFactories().end() && factory->second)
        content_ = factory->second(*areas_.cards, *card, this);
    if (!content_) {
        if (auto* stored = dynamic_cast<StoredCardModel*>(&card->model())) {
            auto* view = new StoredCardView(stored->body(), this);
            // With the view as the connection's context, deleting the view ends the connection, so
            // the lambda cannot run with a dangling view.
            connect(stored, &CardModel::changed, view, [view, stored] { view->showBody(stored->body()); });
            content_ = view;
        } else {
            auto* none = new QLabel(QString::fromLatin1(kNoViewText), this);
            none->setAlignment(Qt::AlignCenter);
            content_ = none;
        }
    }
}

CardChipLookups CardView::chipLookups() const { return CardChipLookups::of(areas_.scope, areas_.git); }

// Rebuilds the detail chip only when the detail differs from the last one, as refresh may run
// often. The new chips are stored even when nothing is rebuilt, because fitChips reads the
// gitignored mark from them.
void CardView::showChips(const CardChips& chips) {
    const bool same = chipsBuilt_ && chips.detail == chips_.detail;
    chips_ = chips;
    chipsBuilt_ = true;
    if (same) return;
    if (detailChip_) {
        headerRow_->removeWidget(detailChip_);
        delete detailChip_;
        detailChip_ = nullptr;
    }
    if (!chips_.detail) return;
    const DetailChip& look = *chips_.detail;
    // A connection the lookup cannot find gives nullopt and ends in the last branch, as an
    // ordinary chip with the detail's own text.
    const auto connection =
        look.kind == DetailChip::Kind::Connection ? chipLookups().connection(look.connectionId) : std::nullopt;
    if (connection) {
        detailChip_ = new ConnectionChip(*connection, header_);
    } else if (look.kind == DetailChip::Kind::Date) {
        auto* date = new QLabel(look.text, header_);
        date->setTextFormat(Qt::PlainText);
        date->setFont(cardFont(this, 11));
        detailChip_ = date;
    } else {
        auto* chip = new Chip(header_);
        if (!look.symbol.isEmpty()) chip->addWidget(new CardViewChipSymbol(look.symbol, chip));
        QLabel* text = chip->addText(look.text);
        // Plain text keeps a name that looks like markup from being rendered as such.
        text->setTextFormat(Qt::PlainText);
        // A long path keeps its end, where the file's name is.
        if (look.elidesAtHead) {
            const int most = 320;
            text->setText(text->fontMetrics().elidedText(look.text, Qt::ElideLeft, most));
        }
        chip->setToolTip(look.toolTip.toHtmlEscaped());
        detailChip_ = chip;
    }
    // Between the origin chip and the Gitignored chip.
    headerRow_->insertWidget(headerRow_->indexOf(gitignoredChip_), detailChip_);
}

// False for a card that has ended, for one whose detail is not a connection, and for a connection
// missing from the scope's list. refresh calls it to notice a change, and paintEvent calls it to
// draw the band.
bool CardView::productionConnection() const {
    const auto card = card_.lock();
    if (!card) return false;
    const CardDetail detail = card->model().detail();
    if (detail.kind != CardDetail::Kind::Connection) return false;
    for (const auto& c : areas_.scope.allConnections())
        if (c.id == detail.id) return c.environment == DBEnvironment::Production;
    return false;
}

void CardView::scheduleRefresh() { refreshOnce_.request(); }

// The order matters: the plan comes first because the steps below read it, and fitChips comes
// after the chips, buttons and file actions are set, because it measures them.
void CardView::refresh() {
    const auto card = card_.lock();
    if (!card) return;
    const bool windowActive = window() && window()->isActiveWindow();
    plan_ = CardHeaderPlan::of(workspace_, *card, fills_, CardPreferences::rounded(prefs_), windowActive);
    header_->setFixedHeight(plan_.headerHeight);
    // Children paint over their parent, so the content keeps clear of the
    // one-pixel outline the frame paints; a flush card has none.
    const int outline = plan_.isFlush ? 0 : 1;
    layout()->setContentsMargins(outline, outline, outline, outline);
    headerRow_->setContentsMargins(plan_.headerPadding, 0, plan_.headerPadding, 0);
    // Only a flush header fills its own background; otherwise the surface painted by the frame
    // shows through.
    header_->setAutoFillBackground(plan_.isFlush);
    title_->setTitle(card->model().title());
    // Set afresh on each pass, so a title whose plan no longer asks for a monospaced font returns
    // to the normal one.
    title_->setFont(cardFont(this, 13, QFont::Medium));
    if (plan_.monospacedTitle) {
        QFont mono = title_->font();
        mono.setFamilies({QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono")});
        // Lets Qt choose another monospaced font when neither family is installed.
        mono.setStyleHint(QFont::Monospace);
        title_->setFont(mono);
    }
    // Models opt in by interface: without ShowsLoading the hairline stays still, and without
    // SavesToDisk the unsaved dot stays hidden.
    const auto* loads = dynamic_cast<const ShowsLoading*>(&card->model());
    hairline_->setLoading(loads && loads->isLoading());
    const auto* file = dynamic_cast<const SavesToDisk*>(&card->model());
    unsaved_->setVisible(file && file->isDirty());
    flag_->setSymbol(plan_.flag.symbol);
    flag_->setHelp(plan_.flag.toolTip);
    // nullopt takes the red away again when the flag is removed.
    flag_->setTint(card->flagged() ? std::optional(PaletteRole::Red) : std::nullopt);
    split_->setVisible(plan_.split.shown);
    split_->setSymbol(plan_.split.symbol);
    split_->setHelp(plan_.split.toolTip);
    focus_->setVisible(plan_.focus.shown);
    focus_->setSymbol(plan_.focus.symbol);
    focus_->setHelp(plan_.focus.toolTip);
    close_->setHelp(plan_.close.toolTip);
    if (originChip_ && plan_.origin) originChip_->setToolTip(plan_.origin->toolTip);
    showChips(CardChips::of(card->model(), card->openedAt(), chipLookups()));
    if (fileActions_) {
        const auto facts = card->model().fileFacts();
        FileHeaderPlan actions;  // empty until the card has a file
        if (facts)
            actions = FileHeaderPlan::of(
                *facts, file && file->isDirty(),
                WindowPermissions::allowsFileEdits(areas_.scope.ownBox(), areas_.scope.projects(), facts->rootId),
                FileViewSwitches::read(prefs_));
        fileActions_->present(actions, plan_.isActive);
    }
    // A null event means "set the colours now". showChips may just have made a new date label,
    // which has no muted colour until this runs.
    changeEvent(nullptr);
    fitChips();
    // Gathers what paintEvent draws from, so the frame is repainted only when one of these values
    // has changed. Anything new that the frame paints from the plan belongs in here too.
    const FrameLook look{plan_.cornerRadius, plan_.showsActive, plan_.isFlush, productionConnection()};
    if (painted_ != look) {
        painted_ = look;
        update();
    }
}

// Adds up what cannot give way and lets CardChips::fit share out the rest. With a padding of 10, a
// 20 px badge and three shown buttons of 24 px, fixed is 110 + 96 = 206, so a 500 px header leaves
// 294 less the chip spacing. Chips are measured by their size hints, since a hidden one has no
// useful width of its own.
void CardView::fitChips() {
    if (!header_) return;
    const auto width = [](QWidget* w) { return w ? w->sizeHint().width() : 0; };
    // The title keeps room for a few characters; the spacer takes 6 px.
    constexpr int kTitleLeast = 48;
    int fixed = 2 * plan_.headerPadding + badge_->sizeHint().width() + 8 + kTitleLeast + 8 + 6;
    // isHidden tells a button that was switched off from one whose window is merely not on screen
    // yet.
    for (IconButton* b : {flag_, split_, focus_, close_})
        if (!b->isHidden()) fixed += b->width() + 8;
    if (fileActions_ && !fileActions_->isHidden()) fixed += fileActions_->sizeHint().width() + 8;
    // The dot is 7 px wide and takes 8 px of row spacing.
    if (unsaved_->isVisibleTo(this)) fixed += 15;
    // Each shown chip takes its spacing after it as well.
    const int room = header_->width() - fixed - CardChips::kSpacing;
    // A missing chip, or a Gitignored chip that does not apply, counts as 0 wide.
    const ShownChips shown =
        CardChips::fit(room, width(originChip_), width(detailChip_), chips_.gitignored ? width(gitignoredChip_) : 0);
    if (originChip_) originChip_->setVisible(shown.origin);
    if (detailChip_) detailChip_->setVisible(shown.detail);
    gitignoredChip_->setVisible(shown.gitignored);
}

// The room for the chips and the shape of the mask both depend on the size, so both are worked out
// again here.
void CardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitChips();
    if (plan_.cornerRadius > 0) {
        // Children cannot be clipped with antialiasing, so the corners are masked.
        const QPainterPath shape = cardShape(QRectF(rect()), plan_.cornerRadius);
        // A region is made of whole pixels, so the curved path is first turned into a polygon with
        // whole-number points.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    } else {
        // A mask left from a rounded look would go on cutting the corners of a square card.
        clearMask();
    }
}

// Takes events from Qt and also a null from refresh, which skips the base class and goes straight
// to the colours. Other events than a palette or activation change end after the base class has
// seen them.
void CardView::changeEvent(QEvent* event) {
    if (event) QWidget::changeEvent(event);
    if (event && event->type() != QEvent::PaletteChange && event->type() != QEvent::ActivationChange) return;
    if (event && event->type() == QEvent::ActivationChange) {
        // Whether the window is active is an input of the plan, so the whole plan is made again,
        // and that refresh sets the colours as well.
        scheduleRefresh();
        return;
    }
    QPalette pal = header_->palette();
    pal.setColor(QPalette::Window, Palette::color(PaletteRole::Panel, this));
    header_->setPalette(pal);
    // The cast picks out a detail shown as a bare label, such as a date; a null pointer simply
    // fails it.
    if (auto* label = qobject_cast<QLabel*>(detailChip_)) {
        QPalette muted = label->palette();
        muted.setColor(QPalette::WindowText, Palette::color(PaletteRole::Muted, this));
        label->setPalette(muted);
    }
    // This matches the label that stands in for a missing view, which is muted; a body that is no
    // label keeps its own palette.
    if (auto* none = qobject_cast<QLabel*>(content_)) {
        QPalette muted = none->palette();
        muted.setColor(QPalette::WindowText, Palette::color(PaletteRole::Muted, this));
        none->setPalette(muted);
    }
}

bool CardView::eventFilter(QObject* watched, QEvent* event) {
    // The chip follows the origin held in the latest plan, so a release does nothing special while
    // the plan has none. Returning true ends the event here.
    if (watched == originChip_ && event->type() == QEvent::MouseButtonRelease && plan_.origin) {
        CardHeaderActions::followOrigin(workspace_, *plan_.origin);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px pen on whole pixels: the left edge runs at x = 0.5 and
    // covers column 0 exactly, where a line at 0 would be half cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = cardShape(box, plan_.cornerRadius);
    p.fillPath(shape, Palette::color(PaletteRole::Surface, this));
    if (productionConnection()) {
        // A red band along the top edge, rounded like the card's top corners.
        p.save();
        // The clip gives the band the card's rounded corners. It is undone before the outline is
        // drawn, or the clip would shave off the outer half of that line.
        p.setClipPath(shape);
        p.fillRect(QRectF(box.left(), box.top(), box.width(), 2), Palette::color(PaletteRole::Red, this));
        p.restore();
    }
    // The active look is tested before the flush one, so a flush card that shows as active still
    // gets its outline, and any other flush card ends without one.
    if (plan_.showsActive) {
        p.setPen(QPen(Palette::withOpacity(Palette::color(PaletteRole::Ink, this), 0.4), 1));
    } else if (plan_.isFlush) {
        return;
    } else {
        // The edge, not the shadow, outlines a card: the dark look has no
        // shadow, and a card must still stand off the canvas behind it.
        p.setPen(QPen(Palette::color(PaletteRole::Edge, this), 1));
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

}  // namespace tolvan::ui
