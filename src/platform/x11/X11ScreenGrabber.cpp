#include "platform/x11/X11ScreenGrabber.h"

#include "platform/x11/X11CaptureSession.h"
#include "platform/x11/X11RootReader.h"
#include "platform/x11/XcbConnection.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

namespace scrivio {

namespace {

// A watch that finds everything changed whenever the grabber cannot tell what did.
class BlindableWatch final : public ScreenGrabber::ChangeWatch {
public:
    BlindableWatch(std::unique_ptr<ScreenGrabber::ChangeWatch> watch, std::function<bool()> blind)
        : m_watch(std::move(watch)), m_blind(std::move(blind))
    {}
    QRegion take(const QList<quint64>& excluding) override
    {
        QRegion changed = m_watch->take(excluding);
        return m_blind() ? QRegion(ScreenChanges::all()) : changed;
    }

private:
    std::unique_ptr<ScreenGrabber::ChangeWatch> m_watch;
    std::function<bool()> m_blind;
};

} // namespace

X11ScreenGrabber::X11ScreenGrabber()
    : m_home(QThread::currentThread()), m_changes([this](const QList<quint64>& excluding) {
          std::lock_guard lock(m_mutex);
          std::unordered_set<quint64> left(excluding.begin(), excluding.end());
          if (m_session)
              for (const xcb_window_t window : m_session->leftOut(excluding))
                  left.insert(window);
          return left;
      })
{
    if (QCoreApplication::instance())
        m_context = std::make_unique<QObject>();
    std::lock_guard lock(m_mutex);
    m_root = std::make_unique<x11::X11RootReader>();
    m_available = m_root->unavailableReason().isEmpty();
    m_canLeaveOut = m_available && m_root->canComposite();
}

X11ScreenGrabber::~X11ScreenGrabber()
{
    dropHolds();
    std::lock_guard lock(m_mutex);
    stopWatching();
    m_context.reset();
    m_retired.clear();
    m_session.reset();
    m_root.reset();
}

bool X11ScreenGrabber::onHomeThread() const
{
    return QThread::currentThread() == m_home;
}

void X11ScreenGrabber::setHeld(bool held)
{
    std::lock_guard lock(m_mutex);
    if (held) {
        if (!m_session && m_canLeaveOut)
            startSession();
        return;
    }
    // Our windows that went with the last hold are gone from the screen while the redirect still
    // holds: the windows under them show again from their complete contents, not from what they
    // have yet to repaint.
    x11::XcbConnection::syncQt();
    endSession();
}

bool X11ScreenGrabber::isRedirecting() const
{
    std::lock_guard lock(m_mutex);
    return m_session != nullptr;
}

void X11ScreenGrabber::startSession()
{
    auto session = std::make_unique<x11::X11CaptureSession>();
    if (!session->unavailableReason().isEmpty()) {
        m_canLeaveOut = false;
        return;
    }
    m_session = std::move(session);
    if (onHomeThread())
        watch();
    passChanges();
}

void X11ScreenGrabber::endSession()
{
    stopWatching();
    m_retired.clear();
    m_session.reset();
}

void X11ScreenGrabber::watch()
{
    const int fd = m_session ? m_session->fileDescriptor() : -1;
    if (!m_context || fd < 0 || !m_session->unavailableReason().isEmpty())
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
        endSession();
        startSession();
        return;
    }
    // The notifier belongs to the home thread and still watches the old socket, which must stay
    // open until the notifier is gone.
    m_retired.push_back(std::move(m_session));
    m_session = std::make_unique<x11::X11CaptureSession>();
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
    if (!m_session)
        return;
    m_session->processEvents();
    passChanges();
    if (m_session->isLost())
        reconnect();
}

std::unique_ptr<ScreenGrabber::ChangeWatch> X11ScreenGrabber::watchChanges(std::function<void()> changed)
{
    std::unique_ptr<ChangeWatch> watch = m_changes.watch(std::move(changed));
    {
        std::lock_guard lock(m_mutex);
        passChanges();
    }
    return std::make_unique<BlindableWatch>(std::move(watch), [this] { return isBlind(); });
}

bool X11ScreenGrabber::isBlind() const
{
    std::lock_guard lock(m_mutex);
    return !m_session || !m_session->tracksChanges();
}

void X11ScreenGrabber::passChanges()
{
    if (!m_session)
        return;
    if (!m_session->tracksChanges()) {
        if (!m_changes.isWatched())
            return;
        m_session->trackChanges();
    }
    for (const x11::X11DamageTracker::Change& change : m_session->takeChanges())
        m_changes.add(change.window, change.rect);
}

ScreenGrabber::Result X11ScreenGrabber::grabFromRoot(const QRect& rect)
{
    if (!m_root || m_root->isLost())
        m_root = std::make_unique<x11::X11RootReader>();
    Result result = m_root->capture(rect);
    if (result.image.isNull() && m_root->isLost())
        m_root.reset();
    return result;
}

ScreenGrabber::Result X11ScreenGrabber::grab(const QRect& rect, const QList<quint64>& excluding, bool excludingApp)
{
    // What the program did to its windows before it asked, the capture sees.
    x11::XcbConnection::syncQt();
    std::lock_guard lock(m_mutex);
    const bool leavesOut = !excluding.isEmpty() || excludingApp;
    if (!m_session && !leavesOut)
        return grabFromRoot(rect);
    if (leavesOut && !m_canLeaveOut)
        return {{}, QStringLiteral("the X server cannot leave windows out of a capture")};
    if (!m_session) {
        // Nothing holds the redirect: this capture makes one for itself alone.
        x11::X11CaptureSession session;
        return session.capture(rect, excluding, excludingApp);
    }
    Result result = m_session->capture(rect, excluding, excludingApp);
    // What arrived while the capture waited for its replies is queued already: no socket activity
    // would bring it in.
    m_session->processEvents();
    passChanges();
    if (m_session->isLost()) {
        reconnect();
        return {{}, result.error.isEmpty() ? QStringLiteral("lost the connection to the X server") : result.error};
    }
    return result;
}

void X11ScreenGrabber::breakConnectionForTesting()
{
    std::lock_guard lock(m_mutex);
    if (m_session)
        m_session->breakConnection();
    else if (m_root)
        m_root->breakConnection();
}

} // namespace scrivio
