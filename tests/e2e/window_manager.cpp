/*
 * Finds a window on an X display by a substring of its WM_NAME and sends it the WM_DELETE_WINDOW
 * client message that a close button sends. The search goes depth first from the root and checks
 * each child's name before looking inside that child. The display connection is opened and closed
 * within the one call.
 */
#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace {

Window findWindow(Display* display, Window parent, const std::string& titlePart)
{
    Window root, parentOut, *children = nullptr;
    unsigned count = 0;
    // A failed query counts as a subtree with no match.
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XTextProperty name;
        if (XGetWMName(display, children[i], &name) && name.value) {
            if (std::strstr(reinterpret_cast<const char*>(name.value), titlePart.c_str())) found = children[i];
            XFree(name.value);
        }
        // Descending only while nothing is found yet keeps the first match in tree order.
        if (!found) found = findWindow(display, children[i], titlePart);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

bool askWindowToClose(const std::string& displayName, const std::string& titlePart)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return false;
    const Window window = findWindow(display, DefaultRootWindow(display), titlePart);
    if (window) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        // CurrentTime stands in for the event timestamp the protocol message carries in its second
        // word.
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}
