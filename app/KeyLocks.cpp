#include "KeyLocks.h"

#include <QGuiApplication>

#ifdef PLUMARO_HAVE_XKB
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {

#ifdef PLUMARO_HAVE_XKB
// The keyboard's indicators are looked up by name, since their numbers differ
// between keyboard maps. An indicator the map does not know is off.
bool IndicatorOn(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on;
}

std::optional<KeyLocks> ReadX11KeyLocks()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    return KeyLocks{IndicatorOn(display, "Caps Lock"), IndicatorOn(display, "Num Lock"),
                    IndicatorOn(display, "Scroll Lock")};
}
#endif

} // namespace

std::optional<KeyLocks> ReadKeyLocks()
{
#ifdef PLUMARO_HAVE_XKB
    return ReadX11KeyLocks();
#else
    return std::nullopt;
#endif
}
