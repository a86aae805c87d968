#pragma once

#include "platform/WindowSystem.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWindow>

#include <functional>
#include <utility>

namespace scrivio {

// Records what features ask of the window system, and answers pointer and compositor questions
// with values a test sets. Records of a window go away with the window.
class FakeWindowSystem final : public WindowSystem {
public:
    struct Record {
        QPointer<QWindow> window;
        std::optional<Level> level;
        bool clickThrough = false;
        std::optional<QRegion> inputRegion;
        QRegion visibleShape;
        bool neverCaptured = false;
    };

    void addOverlay(QWindow* window, Level level) override;
    void removeOverlay(QWindow* window) override;
    void raiseOverlays() override { ++m_raiseCount; }

    void setClickThrough(QWindow* window, bool clickThrough) override;
    void setInputRegion(QWindow* window, const QRegion& region) override;
    void setVisibleShape(QWindow* window, const QRegion& region) override;
    void setNeverCaptured(QWindow* window, bool never) override;

    bool hasCompositor() const override { return m_compositor; }
    void setCompositorObserver(std::function<void(bool running)> observer) override
    {
        m_compositorObserver = std::move(observer);
    }

    void takeKeyboard(QWindow* window) override { m_keyboard = window; }
    std::optional<quint64> activeWindow() const override { return m_activeWindow; }
    bool activateWindow(quint64 windowID) override;

    QPointF pointerLocation() const override { return m_pointer; }
    bool isPrimaryButtonDown() const override { return m_buttonDown; }
    bool isAnyButtonDown() const override { return m_buttonDown || m_otherButtonDown; }
    QList<quint32> keysDown() const override { return m_keysDown.values(); }
    bool isCapsLockOn() const override { return m_capsLock; }

    void setOtherButtonDown(bool down) { m_otherButtonDown = down; }
    void setKeyDown(quint32 keyCode, bool down)
    {
        if (down)
            m_keysDown.insert(keyCode);
        else
            m_keysDown.remove(keyCode);
    }
    void setCapsLock(bool on) { m_capsLock = on; }

    // What was recorded for the window; a default record when nothing was.
    Record record(const QWindow* window) const;
    QList<QWindow*> overlays() const;
    int raiseCount() const { return m_raiseCount; }
    QWindow* keyboardWindow() const { return m_keyboard; }
    QList<quint64> activations() const { return m_activations; }

    // Tells the observer, as a compositing manager starting or stopping would.
    void setCompositor(bool running)
    {
        if (std::exchange(m_compositor, running) != running && m_compositorObserver)
            m_compositorObserver(running);
    }
    void setPointer(QPointF globalPoint, bool primaryButtonDown = false)
    {
        m_pointer = globalPoint;
        m_buttonDown = primaryButtonDown;
    }
    // activateWindow succeeds for this window only while it is the active one or listed as alive.
    void setActiveWindow(std::optional<quint64> windowID) { m_activeWindow = windowID; }
    void setLiveWindows(QList<quint64> windowIDs) { m_liveWindows = std::move(windowIDs); }

private:
    Record& recordFor(QWindow* window);

    QList<Record> m_records;
    int m_raiseCount = 0;
    QPointer<QWindow> m_keyboard;
    bool m_compositor = true;
    std::function<void(bool)> m_compositorObserver;
    QPointF m_pointer;
    QSet<quint32> m_keysDown;
    bool m_otherButtonDown = false;
    bool m_capsLock = false;
    bool m_buttonDown = false;
    std::optional<quint64> m_activeWindow;
    QList<quint64> m_liveWindows;
    QList<quint64> m_activations;
};

} // namespace scrivio
