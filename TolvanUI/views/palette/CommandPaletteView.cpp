/*
 * Shows the command palette as a floating slab with a painted shadow, and stays an empty shell
 * between openings. follow() compares the panels' open flag with palette_: open() creates the
 * palette state and builds the field, rows, note and footer around it, and shut() takes both down
 * again. Typing goes from the field to the palette as a query, and the palette's signals then
 * update the chip, note, footer and panel size. Note and footer remember what they last said, so
 * that they are rebuilt only on a change. Slabs that are not short are painted from a cached
 * pixmap.
 */
#include "TolvanUI/views/palette/CommandPaletteView.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/palette/CommandPalette.h"
#include "TolvanUI/models/scope/FramePanels.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/marks/KeyCap.h"
#include "TolvanUI/views/languages/PackInstallLink.h"
#include "TolvanUI/views/palette/PaletteRowList.h"
#include "TolvanUI/views/palette/PaletteViewColors.h"
#include "TolvanUI/views/palette/PanelSearchField.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/window/FloatingPanelLayer.h"

namespace tolvan::ui {
namespace {

// The widest ring in paintBackground(), i = 24, reaches 24 / 2 = 12 px past the slab's sides and
// 12 + 8 = 20 px below it, both within this room. Its top edge lies 8 - 24 / 4 = 2 px under the
// slab's, so no room is kept above.
constexpr int kPaletteViewShadow = 24;  // room around the slab for its shadow
// The slab height the background is drawn for, and the row of it that is
// stretched: below the top ends of the slab and of every shadow ring (at
// most 21 px down), above their bottom ends (10 px up from the slab's).
constexpr int kPaletteViewBandBody = 64;
constexpr int kPaletteViewBandSplit = 32;

// The search row's rounded field background and its magnifying glass.
class PaletteSearchRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = Palette::isDark(this);
        p.setPen(Qt::NoPen);
        p.setBrush(PaletteViewColors::color(PaletteViewColors::Role::Field, dark));
        p.drawRoundedRect(rect(), 6, 6);
        // Centred in height: in a row 28 px high, (28 - 12) / 2 = 8. The row's layout keeps this
        // strip clear with its left margin.
        IconSet::paint(p, QRectF(8, (height() - 12) / 2.0, 12, 12), QStringLiteral("magnifyingglass"),
                       PaletteViewColors::color(PaletteViewColors::Role::Secondary, dark));
    }
};

// A footer hint: the key in a cap, then what it does.
QWidget* paletteViewHint(const QString& key, const QString& text, QWidget* parent) {
    auto* hint = new QWidget(parent);
    auto* layout = new QHBoxLayout(hint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new KeyCap(key, hint));
    // An empty text gets no label, so the layout adds no gap after the cap.
    if (!text.isEmpty()) layout->addWidget(new QLabel(text, hint));
    // Spare footer width goes to the stretch, and the hint keeps its own size.
    hint->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return hint;
}

// A footer scope: clicking it puts its prefix alone in the field.
class PaletteScopeHint : public QWidget {
public:
    PaletteScopeHint(const QString& prefix, const QString& name, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), onClick_(std::move(onClick)) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(3);
        layout->addWidget(new KeyCap(prefix, this));
        name_ = new QLabel(name, this);
        layout->addWidget(name_);
        setToolTip(name);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The prefix alone, where the footer has no room for the names.
    void setNameShown(bool shown) { name_->setVisible(shown); }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (onClick_) onClick_();
    }

private:
    std::function<void()> onClick_;
    QLabel* name_ = nullptr;
};

}  // namespace

CommandPaletteView::CommandPaletteView(const PaletteCatalogue::Areas& areas, LanguageControls& languages,
                                       FramePanels& panels, QWidget* parent)
    : QWidget(parent), areas_(areas), projects_(&areas.projects), languages_(&languages), panels_(&panels) {
    setObjectName(QStringLiteral("commandPalette"));
    // The margin around the slab holds only shadow, so whatever lies behind the panel has to show
    // through it.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kPaletteViewShadow, 0, kPaletteViewShadow, kPaletteViewShadow);
    body_ = new QWidget(this);
    outer->addWidget(body_);
    connect(&panels, &FramePanels::panelsChanged, this, &CommandPaletteView::follow);
    // The palette may have been opened before this view existed, and no signal would follow for
    // that.
    follow();
}

// Deleting the palette through its unique_ptr needs the complete CommandPalette type, which the
// includes above provide.
CommandPaletteView::~CommandPaletteView() = default;

QSize CommandPaletteView::sizeHint() const {
    const QSize inner = body_->sizeHint();
    // The width is fixed whatever the content, with shadow room on both sides; the height has it
    // only below. A body asking for 300 px makes the panel 300 + 24 = 324 px high.
    return {kWidth + 2 * kPaletteViewShadow, inner.height() + kPaletteViewShadow};
}

void CommandPaletteView::follow() {
    // The two states are compared on each signal, so one that comes while the palette is already
    // in the wanted state does nothing.
    const bool open = panels_ && panels_->paletteOpen();
    // The local flag hides the method of the same name, hence this->.
    if (open && !palette_) this->open();
    if (!open && palette_) shut();
}

void CommandPaletteView::open() {
    // The state comes first: the row list is built on it and the field starts with its query.
    palette_ = std::make_unique<CommandPalette>(areas_, *panels_);
    palette_->setBeep([] { QApplication::beep(); });
    // A widget takes a new layout only when it has none, so the old one has to go before the
    // column is made. Deleting a layout leaves its widgets alive, and they are removed separately.
    delete body_->layout();
    qDeleteAll(body_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* rowHolder = new QWidget(body_);
    auto* rowMargins = new QHBoxLayout(rowHolder);
    rowMargins->setContentsMargins(8, 8, 8, 0);
    auto* search = new PaletteSearchRow(rowHolder);
    search->setFixedHeight(28);
    auto* searchLayout = new QHBoxLayout(search);
    // Left of the text: 8 px of edge, the 12 px glass that PaletteSearchRow paints, and 8 px of
    // gap, 28 in all.
    searchLayout->setContentsMargins(8 + 12 + 8, 0, 8, 0);
    searchLayout->setSpacing(8);
    chip_ = new QLabel(search);
    chip_->setObjectName(QStringLiteral("paletteRepoChip"));
    searchLayout->addWidget(chip_);
    field_ = new PanelSearchField(QString::fromUtf8(CommandPalette::kPlaceholder), search);
    field_->setFixedHeight(22);
    field_->setText(palette_->query());
    searchLayout->addWidget(field_, 1);
    rowMargins->addWidget(search);
    column->addWidget(rowHolder);

    rows_ = new PaletteRowList(*palette_, body_);
    column->addWidget(rows_);

    symbolsNote_ = new QWidget(body_);
    symbolsNote_->setFixedHeight(22);
    auto* noteLayout = new QHBoxLayout(symbolsNote_);
    noteLayout->setContentsMargins(8, 0, 8, 0);
    noteLayout->setSpacing(6);
    column->addWidget(symbolsNote_);
    symbolsNote_->hide();  // until the symbols scope has something to say

    footer_ = new QWidget(body_);
    footer_->setFixedHeight(32);
    footerLayout_ = new QHBoxLayout(footer_);
    footerLayout_->setContentsMargins(16, 0, 16, 0);
    footerLayout_->setSpacing(10);
    column->addWidget(footer_);

    CommandPalette* palette = palette_.get();
    field_->onMove = [palette](int step) { palette->move(step); };
    field_->onEscape = [palette] { palette->close(); };
    // The modifiers held at Enter travel along, so that submit() can tell plain Enter from the
    // Alt+Enter and Ctrl+Enter the footer offers.
    field_->onSubmit = [palette](PanelSearchField::Held held) {
        palette->submit(CommandPalette::Keys{held.alt, held.ctrl});
    };
    // textEdited fires for the user's own edits and not for text set by code. The query written
    // back into the field below therefore does not return here as a new query.
    connect(field_, &QLineEdit::textEdited, palette, &CommandPalette::setQuery);
    connect(palette, &CommandPalette::queryChanged, field_, [this] {
        if (palette_) field_->setTextKeepingCaret(palette_->query());
    });
    // These connections end with the palette object, so opening again starts from none instead of
    // doubling them.
    connect(palette, &CommandPalette::repoScopeChanged, this, &CommandPaletteView::updateChip);
    connect(palette, &CommandPalette::selectionChanged, this, &CommandPaletteView::updateFooter);
    connect(palette, &CommandPalette::rowsChanged, this, [this] {
        // Footer and note are brought up to date before the sizes are compared, since showing or
        // hiding the 22 px note changes the height asked for.
        updateFooter();
        updateSymbolsNote();
        // Placed again only when the rows change the panel's height.
        if (sizeHint() == size()) return;
        updateGeometry();
        // Inside a layer the layer places and sizes the panel; anywhere else the panel sizes
        // itself.
        if (auto* layer = qobject_cast<FloatingPanelLayer*>(parentWidget())) layer->relayout();
        else adjustSize();
    });
    // The signals report only later changes, so the first state is filled in by hand.
    updateChip();
    updateFooter();
    updateSymbolsNote();
    // Shown now rather than on the layout's later turn, so that they count
    // in the size the layer gives the panel, which it placed before it had
    // content.
    for (QWidget* part : {rowHolder, static_cast<QWidget*>(rows_), footer_}) part->show();
    if (auto* layer = qobject_cast<FloatingPanelLayer*>(parentWidget())) layer->relayout();
    else adjustSize();
}

void CommandPaletteView::shut() {
    // The field hands the focus back as it hides; the state goes after it.
    if (field_) field_->hide();
    palette_.reset();
    // Cleared along with the widgets it describes. The next open() makes an empty footer, and a
    // leftover record equal to its first text would make updateFooter() return early and leave it
    // blank.
    footerSaid_.clear();
    delete body_->layout();
    qDeleteAll(body_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // Null pointers make the update methods return early between openings. body_ itself stays,
    // ready for the next one.
    field_ = nullptr;
    chip_ = nullptr;
    rows_ = nullptr;
    symbolsNote_ = nullptr;
    symbolsNoteSaid_.clear();
    footer_ = nullptr;
    footerLayout_ = nullptr;
}

void CommandPaletteView::updateSymbolsNote() {
    if (!symbolsNote_ || !palette_ || !languages_) return;
    const bool symbols = palette_->scope().group == PaletteItem::Group::Symbols;
    // The status is asked for only in the symbols scope, and packs only when there is a status to
    // show beside them.
    const std::optional<QString> text = symbols ? languages_->symbolStatusText() : std::nullopt;
    const std::vector<LanguagePackInfo> packs = text ? languages_->suggestedPacks() : std::vector<LanguagePackInfo>{};
    QString said = text ? *text : QString();
    // One line per pack id follows the text, as in "text\nid1\nid2", so a change of packs under
    // the same text also rebuilds the row. An empty record matches the hidden row that open()
    // starts with.
    for (const LanguagePackInfo& pack : packs) said += QLatin1Char('\n') + QString::fromStdString(pack.id);
    if (said == symbolsNoteSaid_) return;
    symbolsNoteSaid_ = said;
    auto* row = static_cast<QHBoxLayout*>(symbolsNote_->layout());
    // A layout item does not own its widget, so both are deleted. The stretch has no widget, and
    // deleting null does nothing.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    symbolsNote_->setVisible(text.has_value());
    if (!text) return;
    const bool dark = Palette::isDark(this);
    const auto noteLabel = [&](const QString& words) {
        auto* label = new QLabel(words, symbolsNote_);
        label->setTextFormat(Qt::PlainText);
        label->setFont(PartPaint::font(11));
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, Palette::color(PaletteRole::Secondary, dark));
        label->setPalette(colours);
        row->addWidget(label);
    };
    noteLabel(*text);
    // The link is set off from the text by a middle dot; without packs to offer, the text stands
    // alone.
    if (!packs.empty()) {
        noteLabel(QStringLiteral("\u00b7"));
        row->addWidget(new PackInstallLink(*languages_, packs, 11, symbolsNote_));
    }
    row->addStretch(1);
}

void CommandPaletteView::updateChip() {
    if (!chip_ || !palette_) return;
    const auto& scope = palette_->repoScope();
    chip_->setVisible(scope.has_value());
    if (!scope) return;
    // The id serves as the name until a repository with that id is found, so the chip is never
    // left without words for an id missing from the list.
    QString name = QString::fromStdString(*scope);
    if (projects_)
        for (const GitRepo& repo : projects_->repos())
            if (repo.id == *scope) name = QString::fromStdString(repo.name);
    const bool dark = Palette::isDark(this);
    chip_->setText(name);
    chip_->setToolTip(QStringLiteral("Only ") + name + QStringLiteral("'s branches. Delete the : for every repo."));
    chip_->setFixedHeight(18);
    // The background is written as #AARRGGBB because the plain name() drops the alpha, and a
    // translucent colour would then come out solid.
    chip_->setStyleSheet(QStringLiteral("QLabel { padding: 0 6px; border-radius: 4px; font-size: 11px; "
                                        "font-weight: 500; color: %1; background: %2; }")
                             .arg(PaletteViewColors::color(PaletteViewColors::Role::Secondary, dark).name(),
                                  PaletteViewColors::color(PaletteViewColors::Role::Chip, dark).name(QColor::HexArgb)));
}

void CommandPaletteView::updateFooter() {
    if (!footerLayout_ || !palette_) return;
    // Rebuilt only when what it says changes: typing changes the rows on
    // every key, the hints seldom.
    const PaletteItem* selected = palette_->selected();
    const bool dark = Palette::isDark(this);
    // The theme is part of the record because the colours are written into the style sheet and the
    // hints: unchanged words still need a rebuild in the other theme.
    QStringList said{palette_->returnHint(),
                     selected && selected->alternateLabel ? *selected->alternateLabel : QString(),
                     dark ? QStringLiteral("dark") : QStringLiteral("light")};
    if (said == footerSaid_) return;
    footerSaid_ = std::move(said);
    while (QLayoutItem* item = footerLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    footer_->setStyleSheet(QStringLiteral("QLabel { font-size: 11px; color: %1; }")
                               .arg(PaletteViewColors::color(PaletteViewColors::Role::Secondary, dark).name()));
    auto* arrows = new KeyCap(QStringLiteral("↑↓"), footer_);
    arrows->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    footerLayout_->addWidget(arrows);
    footerLayout_->addWidget(paletteViewHint(QStringLiteral("Enter"), palette_->returnHint(), footer_));
    // With no row selected there is no item to ask, and the Alt+Enter hint is left out as it is
    // for an item without an alternate.
    if (const PaletteItem* item = palette_->selected(); item && item->alternateLabel)
        footerLayout_->addWidget(paletteViewHint(QStringLiteral("Alt+Enter"), *item->alternateLabel, footer_));
    footerLayout_->addWidget(paletteViewHint(QStringLiteral("Ctrl+Enter"), QStringLiteral("Split"), footer_));
    footerLayout_->addStretch(1);
    CommandPalette* palette = palette_.get();
    std::vector<PaletteScopeHint*> scopes;
    for (const auto& [prefix, name] : CommandPalette::footerScopes()) {
        // The click comes long after the loop has moved on, so the lambda keeps its own copy of
        // the prefix.
        const QString seed = prefix;
        scopes.push_back(new PaletteScopeHint(
            prefix, name, [palette, seed] { palette->setQuery(seed); }, footer_));
        footerLayout_->addWidget(scopes.back());
    }
    // This system's key texts ("Ctrl+Enter") are wider than one glyph: when
    // the footer would overflow the slab, the scopes show their prefixes
    // alone, each naming its scope in its tip.
    // Measured from the parts' own sizes: the layout does not count them
    // until they are shown.
    int needed = footerLayout_->contentsMargins().left() + footerLayout_->contentsMargins().right();
    int parts = 0;
    // The names are still shown here, so the sum is for the full footer; the stretch has no widget
    // and is passed over. With margins of 16 + 16 and ten parts of 500 px together, needed is 32 +
    // 500 + 9 * 10 = 622.
    for (int i = 0; i < footerLayout_->count(); ++i)
        if (QWidget* part = footerLayout_->itemAt(i)->widget()) {
            needed += part->sizeHint().width();
            ++parts;
        }
    needed += footerLayout_->spacing() * std::max(0, parts - 1);
    const bool fits = needed <= kWidth;
    for (PaletteScopeHint* scope : scopes) scope->setNameShown(fits);
}

void CommandPaletteView::paintBackground(QPainter& p, const QRect& body, bool dark) {
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 0.5 px outline falls on each side of its path, so moving the path in by 0.25
    // keeps the outline inside the body.
    const QRectF slab = QRectF(body).adjusted(0.25, 0.25, -0.25, -0.25);
    // Rings of falling opacity below the slab.
    const double shadow = dark ? 0.45 : 0.16;
    // The rings overlap, so their faint shades add up towards the slab. In the dark theme ring 12
    // has alpha 0.45 * 0.08 * 0.5 = 0.018, and ring 24 comes to 0, which lets the shadow fade out
    // without an edge.
    for (int i = kPaletteViewShadow; i > 0; i -= 2) {
        QColor c(Qt::black);
        c.setAlphaF(static_cast<float>(shadow * 0.08 * (1.0 - double(i) / kPaletteViewShadow)));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(slab.adjusted(-i / 2.0, -i / 4.0 + 8, i / 2.0, i / 2.0 + 8), 9 + i / 2.0, 9 + i / 2.0);
    }
    // Painted last, over the filled middles of the rings.
    p.setBrush(PaletteViewColors::color(PaletteViewColors::Role::Slab, dark));
    p.setPen(QPen(PaletteViewColors::color(PaletteViewColors::Role::Border, dark), 0.5));
    p.drawRoundedRect(slab, 9, 9);
}

void CommandPaletteView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool dark = Palette::isDark(this);
    const QRect body = body_->geometry();
    // QRect::bottom() is top + height - 1, hence the extra 1: a 400 px body at the top of a 424 px
    // panel has its bottom at 399, and 424 - 399 - 1 = 24 px lie below.
    const int below = height() - body.bottom() - 1;
    // A slab shorter than the template has no middle to stretch and its two ends would overlap, so
    // it is drawn directly.
    if (body.height() < kPaletteViewBandBody) {
        paintBackground(p, body, dark);
        return;
    }
    // Every row between the slab's rounded ends looks the same, so the
    // drawing of a short slab serves every height: its top, its middle row
    // stretched, its bottom.
    const qreal ratio = devicePixelRatioF();
    const QSize size(width(), body.top() + kPaletteViewBandBody + below);
    // The pixmap depends on the panel's width, the body's place and width, the screen's pixel
    // ratio and the theme, but not on the panel's height. Rows coming and going while the user
    // types therefore reuse it.
    if (bands_.isNull() || bands_.size() != size * ratio || bands_.devicePixelRatio() != ratio ||
        bandsBody_ != QRect(body.topLeft(), QSize(body.width(), kPaletteViewBandBody)) || bandsDark_ != dark) {
        bands_ = QPixmap(size * ratio);
        bands_.setDevicePixelRatio(ratio);
        bands_.fill(Qt::transparent);
        bandsBody_ = QRect(body.topLeft(), QSize(body.width(), kPaletteViewBandBody));
        bandsDark_ = dark;
        QPainter band(&bands_);
        paintBackground(band, bandsBody_, dark);
    }
    // For a body at the top with 24 px below it, the template is 64 + 24 = 88 px high: rows 0 to
    // 31 are the top part, row 32 is the one stretched, and 88 - 32 - 1 = 55 rows form the tail.
    const int split = body.top() + kPaletteViewBandSplit;
    const int tail = size.height() - split - 1;
    // Source rectangles count the pixmap's own pixels while the targets are in logical units, so
    // only the source is scaled: at a ratio of 2, row 32 begins at pixel 64.
    const auto from = [ratio, w = width()](int top, int rows) {
        return QRectF(0, top * ratio, w * ratio, rows * ratio);
    };
    p.drawPixmap(QRectF(0, 0, width(), split), bands_, from(0, split));
    // In a panel 424 px high the single row fills 424 - 55 - 32 = 337 px, and 32 + 337 + 55 gives
    // the full height with no gap or overlap.
    p.drawPixmap(QRectF(0, split, width(), height() - tail - split), bands_, from(split, 1));
    p.drawPixmap(QRectF(0, height() - tail, width(), tail), bands_, from(split + 1, tail));
}

}  // namespace tolvan::ui
