#include "platform/x11/X11ScreenGrabber.h"

#include "platform/x11/X11CaptureSession.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

namespace scrivio {

X11ScreenGrabber::X11ScreenGrabber() : m_home(QThread::currentThread())
{
    if (QCoreApplication::instance())
        m_context = std::make_unique<QObject>();
    std::lock_guard lock(m_mutex);
    start();
}

X11ScreenGrabber::~X11ScreenGrabber()
{
    std::lock_guard lock(m_mutex);
    stopWatching();
    m_context.reset();
    m_retired.clear();
    m_session.reset();
}

bool X11ScreenGrabber::onHomeThread() const
{
    return QThread::currentThread() == m_home;
}

void X11ScreenGrabber::start()
{
    m_session = std::make_unique<x11::X11CaptureSession>();
    m_available = m_session->unavailableReason().isEmpty();
    if (onHomeThread())
        watch();
}

void X11ScreenGrabber::watch()
{
    const int fd = m_session->fileDescriptor();
    if (!m_context || fd < 0 || !m_available)
        return;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, m_context.get());
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_context.get(), [this] { readEvents(); });
}

void X11ScreenGrabber::stopWatching()
{
    if (!m_notifier)
        return;
    // Possibly from within its own signal: it goes once that has returned.
    m_notifier->setEnabled(false);
    QObject::disconnect(m_notifier, nullptr, m_context.get(), nullptr);
    m_notifier->deleteLater();
    m_notifier = nullptr;
}

void X11ScreenGrabber::reconnect()
{
    if (onHomeThread() || !m_notifier) {
        stopWatching();
        m_retired.clear();
        start();
        return;
    }
    // The notifier belongs to the home thread and still watches the old socket, which must stay
    // open until the notifier is gone.
    m_retired.push_back(std::move(m_session));
    m_session = std::make_unique<x11::X11CaptureSession>();
    m_available = m_session->unavailableReason().isEmpty();
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            std::lock_guard lock(m_mutex);
            if (m_retired.empty())
                return;
            stopWatching();
            m_retired.clear();
            watch();
        },
        Qt::QueuedConnection);
}

void X11ScreenGrabber::readEvents()
{
    std::lock_guard lock(m_mutex);
    if (!m_retired.empty()) {
        stopWatching();
        m_retired.clear();
        watch();
        return;
    }
    m_session->processEvents();
    if (m_session->isLost())
        reconnect();
}

ScreenGrabber::Result X11ScreenGrabber::grab(const QRect& rect, const QList<quint64>& excluding, bool excludingApp)
{
    std::lock_guard lock(m_mutex);
    Result result = m_session->capture(rect, excluding, excludingApp);
    if (m_session->isLost()) {
        reconnect();
        return {{}, result.error.isEmpty() ? QStringLiteral("lost the connection to the X server") : result.error};
    }
    return result;
}

void X11ScreenGrabber::breakConnectionForTesting()
{
    std::lock_guard lock(m_mutex);
    m_session->breakConnection();
}

} // namespace scrivio
