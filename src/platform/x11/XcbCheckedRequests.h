#pragma once

#include "platform/x11/XcbConnection.h"

#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace scrivio::x11 {

// Requests sent checked in one batch, each noted with the window it concerns, so that an error is
// traced to its window. They are looked at once a later request has been answered: the server has
// handled them all by then, and checking costs no further round trip.
class XcbCheckedRequests {
public:
    void add(xcb_void_cookie_t cookie, xcb_window_t window) { m_requests.emplace_back(cookie, window); }
    bool isEmpty() const { return m_requests.empty(); }

    // The windows whose requests failed, in the order sent; the list is empty afterwards.
    std::vector<xcb_window_t> takeFailures(xcb_connection_t* connection)
    {
        std::vector<xcb_window_t> failed;
        for (const auto& [cookie, window] : m_requests) {
            if (const Owned<xcb_generic_error_t> error{xcb_request_check(connection, cookie)})
                failed.push_back(window);
        }
        m_requests.clear();
        return failed;
    }

private:
    std::vector<std::pair<xcb_void_cookie_t, xcb_window_t>> m_requests;
};

} // namespace scrivio::x11
