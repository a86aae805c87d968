// Times a command from its start to a PNG image on the clipboard, for bench/screenshot.sh. The probe
// owns the clipboard first, so that only a new picture counts; it hears of the new owner through
// XFixes, then asks it for image/png and reads the whole file (in pieces when the owner sends it
// incrementally), as a program pasting it would.
//
//   clipboard_probe COMMAND [ARG...]
//       prints "milliseconds bytes" once the PNG has arrived, or fails after 20 s.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kGiveUp = 20s;

template <typename T> using Owned = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

class Probe {
public:
    Probe() : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c)) {
            std::fprintf(stderr, "clipboard_probe: cannot open the display\n");
            std::exit(1);
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        m_clipboard = atom(m_c, "CLIPBOARD");
        m_png = atom(m_c, "image/png");
        m_incr = atom(m_c, "INCR");
        m_property = atom(m_c, "SCRIVIO_CLIPBOARD_PROBE");
        std::free(xcb_xfixes_query_version_reply(m_c, xcb_xfixes_query_version(m_c, 5, 0), nullptr));
        xcb_xfixes_select_selection_input(m_c, m_window, m_clipboard,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        m_xfixesEvent = xcb_get_extension_data(m_c, &xcb_xfixes_id)->first_event;
    }
    ~Probe() { xcb_disconnect(m_c); }

    // Takes the clipboard, so that whatever was on it does not count.
    void own()
    {
        xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c))
            std::free(e);
    }

    // Bytes of the PNG once another client owns the clipboard and hands it over; empty on timeout.
    std::vector<uint8_t> awaitPng(Clock::time_point deadline)
    {
        bool owned = false;
        bool asked = false;
        bool incremental = false;
        std::vector<uint8_t> data;
        while (Clock::now() < deadline) {
            xcb_generic_event_t* e = next(deadline);
            if (!e)
                break;
            const Owned<xcb_generic_event_t> event(e, std::free);
            const uint8_t type = e->response_type & 0x7f;
            if (type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
                const auto* n = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(e);
                owned = n->owner != XCB_WINDOW_NONE && n->owner != m_window;
                if (owned && !asked) {
                    ask();
                    asked = true;
                }
            } else if (type == XCB_SELECTION_REQUEST) {
                refuse(*reinterpret_cast<xcb_selection_request_event_t*>(e));
            } else if (type == XCB_SELECTION_NOTIFY) {
                const auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
                if (n->property == XCB_ATOM_NONE) {
                    // The owner has no PNG (yet): ask again a little later.
                    asked = false;
                    if (owned) {
                        pollFor(5ms);
                        ask();
                        asked = true;
                    }
                    continue;
                }
                xcb_atom_t kind = XCB_ATOM_NONE;
                std::vector<uint8_t> chunk = take(&kind);
                if (kind == m_incr) {
                    incremental = true;
                    continue;
                }
                return chunk;
            } else if (type == XCB_PROPERTY_NOTIFY && incremental) {
                const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
                if (n->atom != m_property || n->state != XCB_PROPERTY_NEW_VALUE)
                    continue;
                xcb_atom_t kind = XCB_ATOM_NONE;
                std::vector<uint8_t> chunk = take(&kind);
                if (chunk.empty())
                    return data;
                data.insert(data.end(), chunk.begin(), chunk.end());
            }
        }
        return {};
    }

private:
    xcb_generic_event_t* next(Clock::time_point deadline)
    {
        while (Clock::now() < deadline) {
            if (xcb_generic_event_t* e = xcb_poll_for_event(m_c))
                return e;
            if (xcb_connection_has_error(m_c))
                return nullptr;
            pollFor(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        }
        return nullptr;
    }
    void pollFor(std::chrono::milliseconds timeout)
    {
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::max<long>(timeout.count(), 0)));
    }
    void ask()
    {
        xcb_convert_selection(m_c, m_window, m_clipboard, m_png, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_c);
    }
    // Reads and deletes the property, which tells the owner to send the next piece.
    std::vector<uint8_t> take(xcb_atom_t* kind)
    {
        const Owned<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 1, m_window, m_property, XCB_ATOM_ANY, 0, 0x1fffffff),
                                   nullptr),
            std::free);
        xcb_flush(m_c);
        if (!reply)
            return {};
        *kind = reply->type;
        const auto* bytes = static_cast<const uint8_t*>(xcb_get_property_value(reply.get()));
        return {bytes, bytes + xcb_get_property_value_length(reply.get())};
    }
    void refuse(const xcb_selection_request_event_t& request)
    {
        xcb_selection_notify_event_t answer{};
        answer.response_type = XCB_SELECTION_NOTIFY;
        answer.time = request.time;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.property = XCB_ATOM_NONE;
        xcb_send_event(m_c, 0, request.requestor, 0, reinterpret_cast<const char*>(&answer));
        xcb_flush(m_c);
    }

    xcb_connection_t* m_c;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0, m_png = 0, m_incr = 0, m_property = 0;
    uint8_t m_xfixesEvent = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: clipboard_probe COMMAND [ARG...]\n");
        return 2;
    }
    Probe probe;
    probe.own();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[1], &actions, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "clipboard_probe: cannot start %s\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> png = probe.awaitPng(start + kGiveUp);
    const Clock::time_point end = Clock::now();
    // Taking the clipboard back lets a program that stays only to serve it go.
    probe.own();
    for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) == 0; ++i)
        usleep(20000);
    if (waitpid(child, nullptr, WNOHANG) == 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < sizeof signature || std::memcmp(png.data(), signature, sizeof signature) != 0) {
        std::fprintf(stderr, "clipboard_probe: no PNG reached the clipboard\n");
        return 1;
    }
    std::printf("%.1f %zu\n", std::chrono::duration<double, std::milli>(end - start).count(), png.size());
    return 0;
}
