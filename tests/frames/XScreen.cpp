/*
 * Acts on a window through its own X connection, opened on first use and shared by all the
 * functions here. Each public function goes through Connect first and does nothing, or returns an
 * empty picture, when there is no display. Requests end with XSync, so the server has handled them
 * before the caller runs the game's next frame.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xscreen {
namespace {

Display* display = nullptr;

// Counts the zero bits below a channel's lowest set bit: 0xFF00 gives 8. A zero mask gives 0
// instead of looping forever.
int Shift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

void SendButton(unsigned long window, int type, int x, int y) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    // X reports the buttons as they were just before the event, so only a release shows the button
    // held.
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    XSync(display, False);
}

}  // namespace

bool Connect() {
    if (display == nullptr) display = XOpenDisplay(nullptr);
    return display != nullptr;
}

Picture Screenshot(unsigned long window) {
    Picture picture;
    if (!Connect()) return picture;
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return picture;
    // The window must be mapped and lie wholly on the screen, or the server answers with a
    // BadMatch error.
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.rgb.resize(size_t(picture.width) * size_t(picture.height) * 3);
    const int rs = Shift(image->red_mask), gs = Shift(image->green_mask), bs = Shift(image->blue_mask);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* out = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
            // With a red mask of 0xFF0000, pixel 0x336699 gives 0x33. The cast keeps eight bits,
            // so channels are expected to be that wide.
            out[0] = uint8_t((p & image->red_mask) >> rs);
            out[1] = uint8_t((p & image->green_mask) >> gs);
            out[2] = uint8_t((p & image->blue_mask) >> bs);
        }
    XDestroyImage(image);
    return picture;
}

void MovePointer(unsigned long window, int x, int y) {
    if (!Connect()) return;
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XSync(display, False);
}

void PressLeftButton(unsigned long window, int x, int y) {
    if (Connect()) SendButton(window, ButtonPress, x, y);
}

void ReleaseLeftButton(unsigned long window, int x, int y) {
    if (Connect()) SendButton(window, ButtonRelease, x, y);
}

void Scribble(unsigned long window, int x, int y, int width, int height) {
    if (!Connect()) return;
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, 0xFF00FF);
    // Drawing into a window raises no expose event, so its owner is not told that the picture
    // changed.
    XFillRectangle(display, window, gc, x, y, unsigned(width), unsigned(height));
    XFreeGC(display, gc);
    XSync(display, False);
}

void SendExpose(unsigned long window, int x, int y, int width, int height) {
    if (!Connect()) return;
    // The final True requests the expose event. A zero width or height would extend the area to
    // the window's edge.
    XClearArea(display, window, x, y, unsigned(width), unsigned(height), True);
    XSync(display, False);
}

}  // namespace xscreen
