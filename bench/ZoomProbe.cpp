// A source of changes for magnifiers, and the watch on their magnified pixels, for bench/zoom-e2e.sh.
// The probe shows a window of one colour at a known place (outside the window manager's hands, and
// smaller than the display, which would make it look like a screen locker) and changes its colour
// on its own connection; pixels come back with GetImage on the root window, which shows what the
// compositor put on the screen.
//
//   zoom_probe latency X Y W H WATCH_X WATCH_Y COUNT
//       changes the window's colour COUNT times, each after a pause, and waits for the new colour at
//       (WATCH_X, WATCH_Y), where the magnifier shows the window. Prints "p50_ms p95_ms samples
//       missed": the time from a change to its magnified pixels.
//   zoom_probe fps X Y W H WATCH_X WATCH_Y SECONDS
//       changes the colour every 1/120 s and looks at the watched pixel as often as it can. Prints
//       the distinct pictures seen per second there.
//   zoom_probe source X Y W H
//       shows the window in one colour until it is killed.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace scrivio::probe {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kMissAfter = 1s;
// Between two looks at the screen: short against the latencies measured, long enough that the probe
// does not keep the X server busy answering it.
constexpr auto kPollPause = 200us;
// Saturated and far apart, so that blending at the lens's edge or a compositor's rounding never makes
// one look like another.
constexpr uint32_t kColours[] = {0xFF0000, 0x00C000, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF};
constexpr int kColourCount = sizeof(kColours) / sizeof(kColours[0]);

bool near(uint32_t a, uint32_t b)
{
    constexpr int tolerance = 48;
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

class Source {
public:
    Source(int x, int y, int width, int height) : m_connection(xcb_connect(nullptr, nullptr), xcb_disconnect)
    {
        if (xcb_connection_has_error(m_connection.get())) {
            std::fprintf(stderr, "zoom_probe: cannot open the display\n");
            std::exit(1);
        }
        xcb_connection_t* c = m_connection.get();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        m_root = screen->root;
        m_window = xcb_generate_id(c);
        const uint32_t values[] = {kColours[0], 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, m_window);
        xcb_flush(c);
    }

    void paint(uint32_t rgb)
    {
        xcb_connection_t* c = m_connection.get();
        xcb_change_window_attributes(c, m_window, XCB_CW_BACK_PIXEL, &rgb);
        xcb_clear_area(c, 0, m_window, 0, 0, 0, 0);
        xcb_flush(c);
    }

    std::optional<uint32_t> pixel(int x, int y)
    {
        xcb_connection_t* c = m_connection.get();
        const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(x),
                                              static_cast<int16_t>(y), 1, 1, ~0u),
                                nullptr),
            std::free);
        if (!reply || xcb_get_image_data_length(reply.get()) < 4)
            return std::nullopt;
        const uint8_t* data = xcb_get_image_data(reply.get());
        return static_cast<uint32_t>(data[2] << 16 | data[1] << 8 | data[0]);
    }

    void keep()
    {
        while (xcb_generic_event_t* event = xcb_wait_for_event(m_connection.get()))
            std::free(event);
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
};

int latency(Source& source, int watchX, int watchY, int count)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitter(0, 16);
    std::vector<double> latencies;
    int missed = 0;
    int colour = 0;
    // The magnifier shows the first colour before anything is timed.
    const Clock::time_point settle = Clock::now() + 3s;
    while (Clock::now() < settle) {
        if (const auto p = source.pixel(watchX, watchY); p && near(*p, kColours[0]))
            break;
        std::this_thread::sleep_for(1ms);
    }
    for (int i = 0; i < count; ++i) {
        colour = (colour + 1) % kColourCount;
        const uint32_t target = kColours[colour];
        const Clock::time_point start = Clock::now();
        source.paint(target);
        bool seen = false;
        while (Clock::now() - start < kMissAfter) {
            if (const auto p = source.pixel(watchX, watchY); p && near(*p, target)) {
                latencies.push_back(milliseconds(Clock::now() - start));
                seen = true;
                break;
            }
            std::this_thread::sleep_for(kPollPause);
        }
        missed += !seen;
        // Off the beat of any 60 Hz timer.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + jitter(random)));
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        if (latencies.empty())
            return 0.0;
        const size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(latencies.size()))) - 1;
        return latencies[std::min(i, latencies.size() - 1)];
    };
    std::printf("%.2f %.2f %zu %d\n", at(0.5), at(0.95), latencies.size(), missed);
    return 0;
}

int framesPerSecond(Source& source, int watchX, int watchY, double seconds)
{
    const auto change = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 120));
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Clock::time_point nextChange = start;
    int colour = 0;
    int pictures = 0;
    std::optional<uint32_t> last;
    while (Clock::now() < end) {
        if (Clock::now() >= nextChange) {
            colour = (colour + 1) % kColourCount;
            source.paint(kColours[colour]);
            nextChange += change;
        }
        const std::optional<uint32_t> p = source.pixel(watchX, watchY);
        if (p && (!last || !near(*p, *last))) {
            pictures += last.has_value();
            last = p;
        }
        std::this_thread::sleep_for(kPollPause);
    }
    std::printf("%.1f\n", pictures / seconds);
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: zoom_probe latency|fps X Y W H WATCH_X WATCH_Y COUNT|SECONDS\n"
                         "       zoom_probe source X Y W H\n");
    return 2;
}

} // namespace
} // namespace scrivio::probe

int main(int argc, char** argv)
{
    using namespace scrivio::probe;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 5)
        return usage();
    const int x = std::stoi(args[1]), y = std::stoi(args[2]), w = std::stoi(args[3]), h = std::stoi(args[4]);
    if (args.size() == 5 && args[0] == "source") {
        Source source(x, y, w, h);
        source.keep();
        return 0;
    }
    if (args.size() != 8)
        return usage();
    Source source(x, y, w, h);
    if (args[0] == "latency")
        return latency(source, std::stoi(args[5]), std::stoi(args[6]), std::stoi(args[7]));
    if (args[0] == "fps")
        return framesPerSecond(source, std::stoi(args[5]), std::stoi(args[6]), std::stod(args[7]));
    return usage();
}
