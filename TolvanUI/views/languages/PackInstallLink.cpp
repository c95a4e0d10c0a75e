/*
 * Draws link-styled text that starts installing its list of packs when clicked. Each change signal
 * from the support object, and each new list, goes through refresh, which derives visibility,
 * wording, tool tip, cursor and the installing state. The click handler and the painting then read
 * that stored state.
 */
#include "TolvanUI/views/languages/PackInstallLink.h"

#include <QPainter>

#include "TolvanUI/models/languages/LanguageTexts.h"
#include "TolvanUI/models/scope/languages/LanguageControls.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

PackInstallLink::PackInstallLink(LanguageControls& support, std::vector<LanguagePackInfo> packs, double size,
                                 QWidget* parent)
    : QAbstractButton(parent), support_(&support), packs_(std::move(packs)) {
    setObjectName(QStringLiteral("packInstallLink"));
    setFont(PartPaint::font(size));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The button stays enabled during an install, so this check is what stops a second
        // request. The guarded pointer is null once the support object is gone.
        if (support_ && !installing_ && !packs_.empty()) support_->installLanguagePacks(ids());
    });
    connect(&support, &LanguageControls::changed, this, &PackInstallLink::refresh);
    refresh();
}

void PackInstallLink::setPacks(std::vector<LanguagePackInfo> packs) {
    if (packs == packs_) return;
    packs_ = std::move(packs);
    refresh();
}

std::vector<std::string> PackInstallLink::ids() const {
    std::vector<std::string> ids;
    for (const LanguagePackInfo& pack : packs_) ids.push_back(pack.id);
    return ids;
}

void PackInstallLink::refresh() {
    if (!support_) return;
    setVisible(!packs_.empty());
    if (packs_.empty()) return;
    const auto list = ids();
    // One installing pack out of several is enough to switch the whole link.
    installing_ = LanguageTexts::anyInstalling(*support_, list);
    setText(installing_ ? LanguageTexts::linkInstallingText(*support_, list)
                        : LanguageTexts::linkText(*support_, list));
    setToolTip(installing_ ? QString() : LanguageTexts::linkToolTip(*support_, list).toHtmlEscaped());
    setCursor(installing_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // The size policy is fixed and sizeHint follows the text, so a parent layout must be told to
    // measure the link again after a new wording.
    updateGeometry();
    update();
}

QSize PackInstallLink::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height()};
}

void PackInstallLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Palette::color(installing_ ? PaletteRole::Secondary : PaletteRole::Accent, this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, width()));
}

}  // namespace tolvan::ui
