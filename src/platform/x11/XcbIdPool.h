#pragma once

#include <cstdint>
#include <vector>
#include <xcb/xcb.h>

namespace scrivio::x11 {

// Resource ids for pixmaps, pictures and regions that come and go with every capture. An id given
// back is taken again only after the request that freed it was sent, and the server handles one
// connection's requests in order, so reuse is safe; without it a long session would use up the
// connection's id range.
class XcbIdPool {
public:
    explicit XcbIdPool(xcb_connection_t* connection) : m_connection(connection) {}

    uint32_t take()
    {
        if (m_free.empty())
            return xcb_generate_id(m_connection);
        const uint32_t id = m_free.back();
        m_free.pop_back();
        return id;
    }
    void give(uint32_t id) { m_free.push_back(id); }

private:
    xcb_connection_t* m_connection;
    std::vector<uint32_t> m_free;
};

} // namespace scrivio::x11
