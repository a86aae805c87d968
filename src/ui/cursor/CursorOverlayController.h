#pragma once

#include <QList>
#include <QObject>

#include <memory>

namespace scrivio {

class Clock;
class CursorEffectsSession;

// The pointer highlight and the spotlight, each switched on its own. While either is on, a
// CursorEffectsSession holds the overlays and follows the pointer; with both off there is none.
class CursorOverlayController : public QObject {
    Q_OBJECT
public:
    // The program's one instance, on the system clock.
    static CursorOverlayController& shared();
    explicit CursorOverlayController(const Clock& clock, QObject* parent = nullptr);
    ~CursorOverlayController() override;

    bool highlightOn() const { return m_highlightOn; }
    bool spotlightOn() const { return m_spotlightOn; }
    // Each sets its switch, then update().
    void setHighlightOn(bool on);
    void setSpotlightOn(bool on);

    // Starts or ends the session, or gives it the switches, to match them.
    void update();
    // After a display change.
    void rebuildWindows();
    // After a preference change.
    void refreshStyle();
    // The overlays, for captures that must leave them out.
    QList<quint64> windowNumbers() const;

    CursorEffectsSession* session() const { return m_session.get(); }

Q_SIGNALS:
    // The overlays were made again, or went: windowNumbers() may answer otherwise.
    void windowsChanged();

private:
    const Clock& m_clock;
    bool m_highlightOn = false;
    bool m_spotlightOn = false;
    std::unique_ptr<CursorEffectsSession> m_session;
};

} // namespace scrivio
