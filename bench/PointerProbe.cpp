// Drives a program that follows the pointer on the current X display the way a mouse would and watches
// the screen for the result, for bench/annotate-e2e.sh and bench/cursor-e2e.sh. Pointer events go in
// through XTEST on the probe's own connection, so no helper process starts inside a timing; pixels come
// back with GetImage on the root window, which shows what the compositor put on the screen.
//
//   pointer_probe latency isolated|stream|stream-save X Y COUNT RRGGBB
//       presses the button at (X, Y) and moves right in steps of 6 pixels, COUNT times: one move at a
//       time, each waited for and followed by a pause (isolated), or a move every 8.3 ms whatever
//       the screen shows (stream; stream-save also types Ctrl+S halfway, which saves a screenshot).
//       Prints "p50_ms p95_ms samples missed": the time from a move to the stroke's colour RRGGBB at
//       its end point.
//   pointer_probe hover isolated|stream X Y COUNT RRGGBB STEP
//       the same without a button, in steps of STEP pixels along a row of 12 places that it goes
//       round again; a move counts once the pixel under the pointer is no longer the desktop's
//       colour RRGGBB (a highlight arrived).
//   pointer_probe draw X Y WIDTH HEIGHT SECONDS RATE [hover]
//       draws one continuous scribble inside the box with RATE moves a second (with hover, only
//       moves the pointer).
//   pointer_probe backdrop RRGGBB
//       covers the screen but its last row with one colour, under every window mapped later, until it
//       is killed.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace scrivio::probe {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kStep = 6;
constexpr xcb_keysym_t kControlL = 0xffe3;
constexpr xcb_keysym_t kLowerS = 0x73;
constexpr auto kMissAfter = 1s;
constexpr int kGiveUpAfter = 5;
// Between two looks at the screen: short against the latencies measured, long enough that the probe
// does not keep the X server busy answering it.
constexpr auto kPollPause = 100us;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Antialiasing and the compositor's blending leave the centre of a 4-point stroke within this of the pen.
bool isInk(Rgb pixel, Rgb pen)
{
    constexpr int tolerance = 60;
    return std::abs(pixel.r - pen.r) <= tolerance && std::abs(pixel.g - pen.g) <= tolerance &&
           std::abs(pixel.b - pen.b) <= tolerance;
}

void sleepUntil(Clock::time_point when)
{
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    timespec ts{static_cast<time_t>(since / 1000000000), static_cast<long>(since % 1000000000)};
    // steady_clock is CLOCK_MONOTONIC on Linux.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

class Display {
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr), xcb_disconnect)
    {
        if (xcb_connection_has_error(m_connection.get())) {
            std::fprintf(stderr, "pointer_probe: cannot open the display\n");
            std::exit(1);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root;
    }

    void move(int x, int y)
    {
        fake(XCB_MOTION_NOTIFY, 0, x, y);
        xcb_flush(m_connection.get());
    }
    void button(bool down)
    {
        fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, 0, 0);
        xcb_flush(m_connection.get());
    }
    // Presses the keys in order and lets go of them in reverse, as a chord is typed.
    void chord(const std::vector<xcb_keysym_t>& keysyms)
    {
        std::vector<uint8_t> codes;
        for (const xcb_keysym_t keysym : keysyms)
            codes.push_back(keycode(keysym));
        for (const uint8_t code : codes)
            fake(XCB_KEY_PRESS, code, 0, 0);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            fake(XCB_KEY_RELEASE, *it, 0, 0);
        xcb_flush(m_connection.get());
    }

    // One row of root pixels from x, width long.
    std::vector<Rgb> row(int x, int y, int width)
    {
        std::vector<Rgb> pixels;
        xcb_get_image_cookie_t cookie =
            xcb_get_image(m_connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(width), 1, ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_connection.get(), cookie, nullptr), std::free);
        if (!reply || xcb_get_image_data_length(reply.get()) < width * 4)
            return pixels;
        const uint8_t* data = xcb_get_image_data(reply.get());
        pixels.reserve(static_cast<size_t>(width));
        for (int i = 0; i < width; ++i)
            pixels.push_back({data[4 * i + 2], data[4 * i + 1], data[4 * i]});
        return pixels;
    }

    // An override-redirect window of one colour over the whole screen, kept until the process ends.
    void backdrop(Rgb color)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data;
        const xcb_window_t window = xcb_generate_id(m_connection.get());
        const uint32_t pixel = static_cast<uint32_t>(color.r << 16 | color.g << 8 | color.b);
        const uint32_t values[] = {pixel, 1};
        // One row short of the screen: a window of another program that covers a whole display is taken
        // for a screen locker, and overlays stay below it.
        xcb_create_window(m_connection.get(), XCB_COPY_FROM_PARENT, window, m_root, 0, 0, screen->width_in_pixels,
                          static_cast<uint16_t>(screen->height_in_pixels - 1), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection.get(), window);
        xcb_flush(m_connection.get());
        while (xcb_generic_event_t* event = xcb_wait_for_event(m_connection.get()))
            std::free(event);
    }

private:
    uint8_t keycode(xcb_keysym_t keysym)
    {
        xcb_connection_t* c = m_connection.get();
        const xcb_setup_t* setup = xcb_get_setup(c);
        const uint8_t first = setup->min_keycode;
        const auto count = static_cast<uint8_t>(setup->max_keycode - first + 1);
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr), std::free);
        if (!map)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        const int perCode = map->keysyms_per_keycode;
        for (int i = 0; i < count * perCode; ++i)
            if (syms[i] == keysym)
                return static_cast<uint8_t>(first + i / perCode);
        return 0;
    }

    void fake(uint8_t type, uint8_t detail, int x, int y)
    {
        xcb_test_fake_input(m_connection.get(), type, detail, XCB_CURRENT_TIME, m_root, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_window_t m_root = 0;
};

struct Summary {
    double p50 = 0, p95 = 0;
    int samples = 0, missed = 0;
};

Summary summarize(std::vector<double> latencies, int missed)
{
    Summary s;
    s.samples = static_cast<int>(latencies.size());
    s.missed = missed;
    if (latencies.empty())
        return s;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        const size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(latencies.size()))) - 1;
        return latencies[std::min(i, latencies.size() - 1)];
    };
    s.p50 = at(0.50);
    s.p95 = at(0.95);
    return s;
}

// What a move waits for: the stroke's colour with the button held, or anything but the desktop's
// colour while hovering.
struct Target {
    Rgb color;
    bool hover = false;
    int step = kStep;

    bool reached(Rgb pixel) const
    {
        if (!hover)
            return isInk(pixel, color);
        constexpr int tolerance = 24;
        return std::abs(pixel.r - color.r) > tolerance || std::abs(pixel.g - color.g) > tolerance ||
               std::abs(pixel.b - color.b) > tolerance;
    }
};

constexpr int kHoverPlaces = 12;

// A move to each target in turn; a target counts once its pixel shows what the target waits for.
Summary latency(Display& display, bool stream, bool save, int x0, int y, int count, const Target& target)
{
    display.move(x0, y);
    sleepUntil(Clock::now() + 100ms);
    if (!target.hover)
        display.button(true);
    sleepUntil(Clock::now() + 150ms);

    std::vector<double> latencies;
    int missed = 0;
    const auto targetX = [&](int i) {
        return target.hover ? x0 + target.step * (1 + i % kHoverPlaces) : x0 + target.step * (i + 1);
    };

    if (!stream) {
        for (int i = 0; i < count; ++i) {
            const int x = targetX(i);
            display.move(x, y);
            const Clock::time_point sent = Clock::now();
            bool seen = false;
            while (!seen && Clock::now() - sent < kMissAfter) {
                const std::vector<Rgb> pixels = display.row(x, y, 1);
                seen = !pixels.empty() && target.reached(pixels[0]);
                if (!seen)
                    sleepUntil(Clock::now() + kPollPause);
            }
            if (seen)
                latencies.push_back(milliseconds(Clock::now() - sent));
            else
                ++missed;
            // Nothing draws: the program is not ready, and waiting out every move would take minutes.
            if (latencies.empty() && missed == kGiveUpAfter) {
                missed = count;
                break;
            }
            sleepUntil(Clock::now() + 30ms);
        }
    } else {
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 120));
        const Clock::time_point start = Clock::now();
        std::deque<std::pair<int, Clock::time_point>> pending; // target index, time sent
        int next = 0;
        while (next < count || !pending.empty()) {
            const Clock::time_point now = Clock::now();
            if (next < count && now >= start + next * period) {
                display.move(targetX(next), y);
                pending.emplace_back(next, Clock::now());
                ++next;
                if (save && next == count / 2)
                    display.chord({kControlL, kLowerS});
            }
            if (pending.empty()) {
                sleepUntil(start + next * period);
                continue;
            }
            const Clock::time_point rested = Clock::now() + kPollPause;
            sleepUntil(next < count ? std::min(rested, start + next * period) : rested);
            int first = targetX(pending.front().first);
            int last = first;
            for (const auto& [index, sent] : pending) {
                first = std::min(first, targetX(index));
                last = std::max(last, targetX(index));
            }
            const std::vector<Rgb> pixels = display.row(first, y, last - first + 1);
            const Clock::time_point seenAt = Clock::now();
            const auto reached = [&](int index) {
                const size_t offset = static_cast<size_t>(targetX(index) - first);
                return offset < pixels.size() && target.reached(pixels[offset]);
            };
            // A highlight shows only where the pointer last was: a move counts once its own place or a
            // later move's place shows it, whichever comes first.
            std::optional<int> newestReached;
            if (target.hover) {
                const auto newest = std::find_if(pending.rbegin(), pending.rend(),
                                                 [&](const auto& move) { return reached(move.first); });
                if (newest != pending.rend())
                    newestReached = newest->first;
            }
            for (auto it = pending.begin(); it != pending.end();) {
                const bool seen = target.hover ? newestReached && it->first <= *newestReached : reached(it->first);
                if (seen) {
                    latencies.push_back(milliseconds(seenAt - it->second));
                    it = pending.erase(it);
                } else if (seenAt - it->second > kMissAfter) {
                    ++missed;
                    it = pending.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    if (!target.hover)
        display.button(false);
    sleepUntil(Clock::now() + 100ms);
    return summarize(std::move(latencies), missed);
}

// A Lissajous scribble: always moving, a few pixels per move, filling the box over a few seconds.
void draw(Display& display, int x, int y, int width, int height, double seconds, double rate, bool hover)
{
    const auto at = [&](double t) {
        const double u = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * t / 2.9);
        const double v = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * t / 0.83 + 0.7);
        return std::pair{x + static_cast<int>(u * width), y + static_cast<int>(v * height)};
    };
    const auto [sx, sy] = at(0);
    display.move(sx, sy);
    sleepUntil(Clock::now() + 100ms);
    if (!hover)
        display.button(true);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const Clock::time_point start = Clock::now();
    const int moves = static_cast<int>(seconds * rate);
    for (int i = 1; i <= moves; ++i) {
        sleepUntil(start + i * period);
        const auto [px, py] = at(i / rate);
        display.move(px, py);
    }
    if (!hover)
        display.button(false);
}

std::optional<Rgb> parseColor(const std::string& hex)
{
    if (hex.size() != 6)
        return std::nullopt;
    const unsigned long value = std::strtoul(hex.c_str(), nullptr, 16);
    return Rgb{static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
               static_cast<int>(value & 0xFF)};
}

int usage()
{
    std::fprintf(stderr, "usage: pointer_probe latency isolated|stream|stream-save X Y COUNT RRGGBB\n"
                         "       pointer_probe hover isolated|stream X Y COUNT RRGGBB STEP\n"
                         "       pointer_probe draw X Y WIDTH HEIGHT SECONDS RATE [hover]\n"
                         "       pointer_probe backdrop RRGGBB\n");
    return 2;
}

} // namespace
} // namespace scrivio::probe

int main(int argc, char** argv)
{
    using namespace scrivio::probe;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool latencyMode = args.size() == 6 && args[0] == "latency";
    const bool hoverMode = args.size() == 7 && args[0] == "hover";
    if ((latencyMode || hoverMode) &&
        (args[1] == "isolated" || args[1] == "stream" || (latencyMode && args[1] == "stream-save"))) {
        const std::optional<Rgb> color = parseColor(args[5]);
        if (!color)
            return usage();
        const Target target{*color, hoverMode, hoverMode ? std::stoi(args[6]) : kStep};
        Display display;
        const Summary s = latency(display, args[1] != "isolated", args[1] == "stream-save", std::stoi(args[2]),
                                  std::stoi(args[3]), std::stoi(args[4]), target);
        std::printf("%.2f %.2f %d %d\n", s.p50, s.p95, s.samples, s.missed);
        return 0;
    }
    if (args.size() == 2 && args[0] == "backdrop") {
        const std::optional<Rgb> color = parseColor(args[1]);
        if (!color)
            return usage();
        Display display;
        display.backdrop(*color);
        return 0;
    }
    if ((args.size() == 7 || (args.size() == 8 && args[7] == "hover")) && args[0] == "draw") {
        Display display;
        draw(display, std::stoi(args[1]), std::stoi(args[2]), std::stoi(args[3]), std::stoi(args[4]),
             std::stod(args[5]), std::stod(args[6]), args.size() == 8);
        return 0;
    }
    return usage();
}
