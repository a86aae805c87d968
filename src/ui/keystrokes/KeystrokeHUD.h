#pragma once

#include "core/Delayed.h"
#include "core/keystrokes/KeystrokeText.h"
#include "platform/InputMonitor.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>

namespace scrivio {

class KeystrokeView;
class OverlayPanel;

// Shows the keys the presenter presses, anywhere on the desktop, in a bubble near the bottom (or top)
// of the display under the pointer; the bubble fades a moment after the last key. While it is on, a
// subscription to the input monitor brings every key down. The bubble's window is made for the first
// key and kept for the rest of the process.
//
// What is typed reaches the bubble and nothing else: no log line, no file, no clipboard.
class KeystrokeHUD : public QObject {
    Q_OBJECT
public:
    static constexpr double kMinimumDuration = 0.5;
    static constexpr double kFadeDuration = 0.3;
    inline static const QString windowTitle = QStringLiteral("Scrivio keystrokes");

    // The program's one instance, on Qt timers and the system clock.
    static KeystrokeHUD& shared();
    explicit KeystrokeHUD(Timing timing = {}, QObject* parent = nullptr);
    ~KeystrokeHUD() override;

    bool isEnabled() const { return m_enabled; }
    // Switching on needs the input monitor: without it a warning says so and the display stays off.
    void setEnabled(bool on);

    // One key down: shown when its path is not ignored.
    void handle(const InputEvent& event);
    // Places a visible bubble again by the current preferences (after a preference change).
    void placeAgain();

    // Test hooks: the bubble's window and content, once there is a bubble, and where the bubble
    // with its margin is (global points, y up): its window may be wider.
    OverlayPanel* panel() const;
    KeystrokeView* view() const;
    QRectF bubbleFrame() const;
    const KeystrokeText& content() const { return m_content; }

private:
    void present();
    void position();
    void fadeStep(double start);

    Timing m_timing;
    bool m_enabled = false;
    std::unique_ptr<InputMonitor::Subscription> m_keys;
    QPointer<OverlayPanel> m_panel;
    QPointer<KeystrokeView> m_view;
    KeystrokeText m_content;
    std::unique_ptr<Pending> m_hide;
    std::unique_ptr<Pending> m_fade;
};

} // namespace scrivio
