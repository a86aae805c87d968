// Types on the current X display the way a keyboard does and watches the screen for a program that shows
// the keys, for bench/keys-e2e.sh. Keys go in through XTEST on the probe's own connection, so no helper
// process starts inside a timing; pixels come back with GetImage on the root window, which shows what the
// compositor put on the screen.
//
//   key_probe find Y HEIGHT
//       types six different letters 250 ms apart and prints "x y width height": the smallest box holding every
//       pixel of the rows Y to Y + HEIGHT that a key changed (where the program shows the keys).
//   key_probe latency X Y WIDTH HEIGHT COUNT
//       types COUNT letters, each other than the one before, one at a time: each press is timed until a
//       pixel of the box changes, the key is let go (held 20 ms at least), and the probe waits for the
//       picture to settle. Prints
//       "p50_ms p95_ms samples missed".
//   key_probe type SECONDS RATE
//       types letters, RATE a second, for SECONDS.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace scrivio::probe {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kMissAfter = 1s;
constexpr int kGiveUpAfter = 5;
constexpr auto kPollPause = 100us;
// The picture has settled once it stayed the same this long.
constexpr auto kSettled = 60ms;
constexpr auto kSettleAtMost = 600ms;
constexpr auto kHeld = 20ms;

// The X keycodes (evdev + 8) of a..z on any layout's letter rows: a s d f g h j k l q w e r t y u i o p z x
// c v b n m.
constexpr uint8_t kLetters[] = {38, 39, 40, 41, 42, 43, 44, 45, 46, 24, 25, 26, 27,
                                28, 29, 30, 31, 32, 33, 52, 53, 54, 55, 56, 57, 58};
constexpr int kLetterCount = static_cast<int>(sizeof kLetters);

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

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

class Display {
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr), xcb_disconnect)
    {
        if (xcb_connection_has_error(m_connection.get())) {
            std::fprintf(stderr, "key_probe: cannot open the display\n");
            std::exit(1);
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data;
        m_root = screen->root;
        m_width = screen->width_in_pixels;
    }

    int width() const { return m_width; }

    void key(uint8_t keycode, bool press)
    {
        xcb_test_fake_input(m_connection.get(), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection.get());
    }
    // A press and, a moment later, its release, as a finger gives them: some programs miss a key
    // released as it is pressed.
    void type(uint8_t keycode)
    {
        key(keycode, true);
        sleepUntil(Clock::now() + kHeld);
        key(keycode, false);
    }

    // The box's pixels, four bytes each, row after row.
    std::vector<uint8_t> pixels(const Box& box)
    {
        xcb_get_image_cookie_t cookie = xcb_get_image(
            m_connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(box.x),
            static_cast<int16_t>(box.y), static_cast<uint16_t>(box.width), static_cast<uint16_t>(box.height), ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_connection.get(), cookie, nullptr), std::free);
        if (!reply)
            return {};
        const uint8_t* data = xcb_get_image_data(reply.get());
        return {data, data + xcb_get_image_data_length(reply.get())};
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_window_t m_root = 0;
    int m_width = 0;
};

Box find(Display& display, int y, int height)
{
    const Box band{0, y, display.width(), height};
    int left = band.width, right = -1, top = height, bottom = -1;
    std::vector<uint8_t> last = display.pixels(band);
    // Letters from a place that differs each time: text that scrolls would look the same after the
    // same six letters again.
    const auto start = static_cast<int>(Clock::now().time_since_epoch().count() % kLetterCount);
    for (int i = 0; i < 6; ++i) {
        display.type(kLetters[(start + i * 7) % kLetterCount]);
        sleepUntil(Clock::now() + 250ms);
        // What each key changed: the picture at the end may be the one at the start again.
        std::vector<uint8_t> now = display.pixels(band);
        for (int row = 0; row < height && !now.empty() && now.size() == last.size(); ++row) {
            for (int x = 0; x < band.width; ++x) {
                const size_t at =
                    4 * (static_cast<size_t>(row) * static_cast<size_t>(band.width) + static_cast<size_t>(x));
                if (std::memcmp(&last[at], &now[at], 3) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
            }
        }
        last = std::move(now);
    }
    if (right < 0)
        return {};
    return {left, y + top, right - left + 1, bottom - top + 1};
}

void settle(Display& display, const Box& box)
{
    const Clock::time_point start = Clock::now();
    std::vector<uint8_t> last = display.pixels(box);
    Clock::time_point sameSince = Clock::now();
    while (Clock::now() - start < kSettleAtMost) {
        sleepUntil(Clock::now() + 10ms);
        std::vector<uint8_t> now = display.pixels(box);
        if (now != last) {
            last = std::move(now);
            sameSince = Clock::now();
        } else if (Clock::now() - sameSince >= kSettled) {
            return;
        }
    }
}

struct Summary {
    double p50 = 0, p95 = 0;
    int samples = 0, missed = 0;
};

Summary latency(Display& display, const Box& box, int count)
{
    std::vector<double> latencies;
    int missed = 0;
    settle(display, box);
    for (int i = 0; i < count; ++i) {
        // Consecutive letters differ, so every press changes the picture.
        const uint8_t key = kLetters[(i * 7) % kLetterCount];
        const std::vector<uint8_t> before = display.pixels(box);
        display.key(key, true);
        const Clock::time_point sent = Clock::now();
        bool seen = false;
        while (!seen && Clock::now() - sent < kMissAfter) {
            seen = display.pixels(box) != before;
            if (!seen)
                sleepUntil(Clock::now() + kPollPause);
        }
        if (seen)
            latencies.push_back(milliseconds(Clock::now() - sent));
        else
            ++missed;
        sleepUntil(std::max(Clock::now(), sent + kHeld));
        display.key(key, false);
        if (latencies.empty() && missed == kGiveUpAfter) {
            missed = count;
            break;
        }
        settle(display, box);
    }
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

void typeFor(Display& display, double seconds, double rate)
{
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const Clock::time_point start = Clock::now();
    const int keys = static_cast<int>(seconds * rate);
    for (int i = 0; i < keys; ++i) {
        sleepUntil(start + i * period);
        display.type(kLetters[(i * 7) % kLetterCount]);
    }
    sleepUntil(start + keys * period);
}

int usage()
{
    std::fprintf(stderr, "usage: key_probe find Y HEIGHT\n"
                         "       key_probe latency X Y WIDTH HEIGHT COUNT\n"
                         "       key_probe type SECONDS RATE\n");
    return 2;
}

} // namespace
} // namespace scrivio::probe

int main(int argc, char** argv)
{
    using namespace scrivio::probe;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "find") {
        Display display;
        const Box box = find(display, std::stoi(args[1]), std::stoi(args[2]));
        std::printf("%d %d %d %d\n", box.x, box.y, box.width, box.height);
        return 0;
    }
    if (args.size() == 6 && args[0] == "latency") {
        Display display;
        const Box box{std::stoi(args[1]), std::stoi(args[2]), std::stoi(args[3]), std::stoi(args[4])};
        const Summary s = latency(display, box, std::stoi(args[5]));
        std::printf("%.2f %.2f %d %d\n", s.p50, s.p95, s.samples, s.missed);
        return 0;
    }
    if (args.size() == 3 && args[0] == "type") {
        Display display;
        typeFor(display, std::stod(args[1]), std::stod(args[2]));
        return 0;
    }
    return usage();
}
