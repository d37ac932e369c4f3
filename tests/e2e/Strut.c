// A task bar for the end-to-end run: a dock window along the bottom of the
// screen that reserves a strip of the given height (default 40 pixels), so
// the window manager's work area leaves it free. Runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const int height = argc > 1 ? atoi(argv[1]) : 40;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "Strut: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, screenHeight - height,
                                              (unsigned)width, (unsigned)height, 0, 0, 0x404040);

    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace, (const unsigned char*)&dock, 1);
    // left, right, top, bottom; then the start and end of each strip.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char*)strut, 12);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char*)strut, 4);
    // Placed where it is created, not where the window manager would choose.
    XSizeHints hints = {0};
    hints.flags = USPosition | PPosition | PMinSize | PMaxSize;
    hints.x = 0;
    hints.y = screenHeight - height;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, window, &hints);
    XMapWindow(display, window);
    XFlush(display);
    for (;;) pause();
}
