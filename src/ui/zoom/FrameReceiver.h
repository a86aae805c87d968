#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace scrivio {

// Where the capture thread leaves frames for the main thread: only the newest complete one is kept,
// under one lock held just for the assignment or the read. Lives as long as the zoom's controller.
class FrameReceiver {
public:
    struct Frame {
        QImage image;
        QRect area;             // device pixels of the virtual desktop (y down) that the image shows
        quint64 generation = 0; // the start of the zoom that captured it
    };

    void store(Frame frame);
    std::optional<Frame> latest() const;
    void clear();

    // What to do when frames stop coming for good; called on the capture thread.
    void setOnStop(std::function<void(const QString& error)> onStop);
    void stopped(const QString& error);

private:
    mutable std::mutex m_lock;
    std::optional<Frame> m_latest;
    std::function<void(const QString&)> m_onStop;
};

} // namespace scrivio
