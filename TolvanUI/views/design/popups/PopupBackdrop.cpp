#include "TolvanUI/views/design/popups/PopupBackdrop.h"

#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace tolvan::ui {
namespace {

// The compositing manager of an X screen owns the selection _NET_WM_CM_S<n>.
bool popupBackdropCompositorRuns(xcb_connection_t* connection) {
    static constexpr char kSelection[] = "_NET_WM_CM_S0";
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(connection, 1, sizeof kSelection - 1, kSelection);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const xcb_get_selection_owner_cookie_t ownerCookie = xcb_get_selection_owner(connection, atom->atom);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

bool PopupBackdrop::blends(const QWidget& popup) {
    if (const QWindow* window = popup.windowHandle(); window && !window->format().hasAlpha()) return false;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;  // Wayland and offscreen blend
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return true;
    // Asked at every show: a compositor may start or stop at any time, and
    // the answer is one round trip.
    return popupBackdropCompositorRuns(x11->connection());
}

}  // namespace tolvan::ui
