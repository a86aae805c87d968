// A client that keeps the X server busy the way a video or a game does: it fills a window with new
// colours at a steady rate, for bench/idle-cost.sh.
//
//   busy_window WIDTH HEIGHT RATE SECONDS
//       maps an override-redirect window of that size at the top left and repaints all of it RATE
//       times a second, for SECONDS (until killed when 0).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

void sleepUntil(Clock::time_point when)
{
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    timespec ts{static_cast<time_t>(since / 1000000000), static_cast<long>(since % 1000000000)};
    // steady_clock is CLOCK_MONOTONIC on Linux.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: busy_window WIDTH HEIGHT RATE SECONDS\n");
        return 2;
    }
    const int width = std::stoi(argv[1]), height = std::stoi(argv[2]);
    const double rate = std::stod(argv[3]), seconds = std::stod(argv[4]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "busy_window: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);

    // Eight bands of colours that change every frame: every pixel of the window is new each time.
    constexpr int kBands = 8;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const Clock::time_point start = Clock::now();
    for (long frame = 1; seconds <= 0 || frame <= static_cast<long>(seconds * rate); ++frame) {
        for (int band = 0; band < kBands; ++band) {
            const uint32_t colour = static_cast<uint32_t>((frame * 2654435761u + band * 40503u) & 0xffffff);
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t r{0, static_cast<int16_t>(band * height / kBands), static_cast<uint16_t>(width),
                                    static_cast<uint16_t>(height / kBands + 1)};
            xcb_poly_fill_rectangle(c, window, gc, 1, &r);
        }
        // A round trip per frame, as a client that waits for its frame to be done would make.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        if (xcb_connection_has_error(c))
            return 1;
        sleepUntil(start + frame * period);
    }
    xcb_disconnect(c);
    return 0;
}
