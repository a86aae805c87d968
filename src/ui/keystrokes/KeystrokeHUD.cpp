#include "ui/keystrokes/KeystrokeHUD.h"

#include "core/Clock.h"
#include "core/Screens.h"
#include "core/keystrokes/KeystrokePlacement.h"
#include "core/settings/Prefs.h"
#include "platform/Platform.h"
#include "ui/keystrokes/KeystrokeView.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/overlay/ScreenUnderPointer.h"
#include "ui/toast/Toast.h"

#include <QtMath>

#include <algorithm>

namespace scrivio {

namespace {

constexpr double kFadeStep = 1.0 / 60;
// A growing window takes this many times F beyond the bubble: a few more characters.
constexpr double kRoomToGrow = 4;
constexpr double kWarningSeconds = 3;
const QString kSymbol = QStringLiteral("keyboard");

} // namespace

KeystrokeHUD& KeystrokeHUD::shared()
{
    // Lives until the process ends, like every feature controller.
    static KeystrokeHUD* instance = new KeystrokeHUD();
    return *instance;
}

KeystrokeHUD::KeystrokeHUD(Timing timing, QObject* parent) : QObject(parent), m_timing(std::move(timing)) {}

KeystrokeHUD::~KeystrokeHUD()
{
    delete m_panel.data();
}

OverlayPanel* KeystrokeHUD::panel() const
{
    return m_panel;
}

KeystrokeView* KeystrokeHUD::view() const
{
    return m_view;
}

void KeystrokeHUD::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    if (!on) {
        m_enabled = false;
        m_keys.reset();
        m_hide.reset();
        m_fade.reset();
        if (m_panel)
            m_panel->hide();
        m_content.clear();
        Toast::show(QStringLiteral("Keystrokes hidden"), kSymbol);
        return;
    }
    InputMonitor& input = Platform::instance().input();
    if (!input.isAvailable()) {
        Toast::show(QStringLiteral("Allow Scrivio in Accessibility to show keystrokes"), Toast::warningSymbol,
                    kWarningSeconds);
        return;
    }
    m_enabled = true;
    if (m_panel && m_panel->isVisible())
        position();
    m_keys = input.subscribe(InputEvent::Type::keyDown, [this](const InputEvent& event) { handle(event); });
    Toast::show(QStringLiteral("Keystrokes"), kSymbol);
}

void KeystrokeHUD::handle(const InputEvent& event)
{
    if (event.type != InputEvent::Type::keyDown)
        return;
    const KeyPress key{event.keyCode, event.modifiers, event.characters, event.isRepeat};
    const KeystrokeMode mode = fromRaw<KeystrokeMode>(Prefs::stringFor(Pref::ksMode), KeystrokeMode::shortcutsOnly);
    if (m_content.handle(key, mode))
        present();
}

void KeystrokeHUD::present()
{
    const double fontSize = Prefs::doubleFor(Pref::ksFontSize);
    if (!m_panel) {
        m_panel = new OverlayPanel(QRectF(), Level::floating, true);
        m_panel->setWindowTitle(windowTitle);
        m_view = new KeystrokeView(m_panel);
    }
    m_view->setContent(m_content.text(), fontSize);
    position();
    // A key during the fade takes the bubble back to full opacity; the fade goes with it.
    m_fade.reset();
    m_panel->setWindowOpacity(1);
    if (!m_panel->isVisible())
        m_panel->show();
    m_view->repaint();

    m_hide = m_timing.run(std::max(Prefs::doubleFor(Pref::ksDuration), kMinimumDuration),
                          [this] { fadeStep(m_timing.now().monotonic()); });
}

void KeystrokeHUD::position()
{
    if (!m_panel || !m_view)
        return;
    const KeystrokePosition where = KeystrokePlacement::position(Prefs::stringFor(Pref::ksPosition));
    m_view->setAlignment(where == KeystrokePosition::bottomLeft    ? Qt::AlignLeft
                         : where == KeystrokePosition::bottomRight ? Qt::AlignRight
                                                                   : Qt::AlignHCenter);
    // A visible bubble's window keeps its size while the bubble fits in it, and grows with room to
    // spare when it does not: a compositor repaints a window that changes its size whole. Shown
    // afresh, the window fits the bubble.
    const QSize fit = m_view->sizeHint();
    QSize window = fit;
    if (m_panel->isVisible() && m_view->height() == fit.height()) {
        if (m_view->width() >= fit.width())
            window = m_view->size();
        else
            window.rwidth() += qCeil(kRoomToGrow * m_view->fontSize());
    }
    const QRectF visible = Screens::visibleFrame(Screens::withMouse());
    m_view->setGeometry(QRect(QPoint(0, 0), window));
    m_panel->setFrame(KeystrokePlacement::frame(where, visible, window));
    m_panel->setVisibleShape(m_view->bubbleRegion());
}

QRectF KeystrokeHUD::bubbleFrame() const
{
    if (!m_panel || !m_view)
        return {};
    const QRectF frame = m_panel->frame();
    const QRect area = m_view->bubbleArea();
    return {frame.x() + area.x(), frame.y() + frame.height() - area.y() - area.height(),
            static_cast<double>(area.width()), static_cast<double>(area.height())};
}

void KeystrokeHUD::placeAgain()
{
    if (m_panel && m_panel->isVisible())
        position();
}

void KeystrokeHUD::fadeStep(double start)
{
    if (!m_panel)
        return;
    const double elapsed = m_timing.now().monotonic() - start;
    // The fade's last sliver gets no step of its own: a step of almost nothing need not move a clock
    // that counts seconds since boot in doubles, and the fade would never end.
    constexpr double kLastStep = 0.001;
    if (elapsed >= kFadeDuration - kLastStep) {
        m_fade.reset();
        m_panel->setWindowOpacity(0);
        m_panel->hide();
        m_content.clear();
        return;
    }
    m_panel->setWindowOpacity(1 - elapsed / kFadeDuration);
    m_fade = m_timing.run(std::min(kFadeStep, kFadeDuration - elapsed), [this, start] { fadeStep(start); });
}

} // namespace scrivio
