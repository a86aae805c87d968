#pragma once

#include "core/Levels.h"
#include "platform/ScreenGrabber.h"

#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <optional>

namespace scrivio {

// The one window type of every overlay: frameless, translucent, never activated by showing, above
// every other window at its level (the window system keeps it there), present on every workspace,
// and optionally passing clicks through. Hiding keeps it for reuse; closing does not delete it.
//
// show() brings it to the front of its level without activating the application; a panel that
// allowsKey also takes the keyboard then.
class OverlayPanel : public QWidget {
    Q_OBJECT
public:
    // frame: global points, y up.
    OverlayPanel(const QRectF& frame, Level level, bool clickThrough, QWidget* parent = nullptr);
    ~OverlayPanel() override;

    Level level() const { return m_level; }

    bool allowsKey() const { return m_allowsKey; }
    void setAllowsKey(bool allowsKey) { m_allowsKey = allowsKey; }

    // Global points, y up, as last set. The window stays where it is on screen when the primary
    // display changes; its frame then follows the origin that moved with it.
    QRectF frame() const;
    void setFrame(const QRectF& frame);

    bool isClickThrough() const { return m_clickThrough; }
    void setClickThrough(bool clickThrough);
    // Only this region (widget coordinates) takes clicks; elsewhere they pass through. Replaced by
    // the next setClickThrough.
    void setInputRegion(const QRegion& region);
    // What shows of the window while no compositor blends transparent pixels (its capsule or card,
    // so that transparent margins and corners do not show black); empty for all of it. With a
    // compositor the whole window shows and blends.
    void setVisibleShape(const QRegion& region);
    // Applies every shown panel's visible shape again, after a compositor started or stopped.
    static void reapplyVisibleShapes();
    // Left out of our own screen captures. While such a panel shows, it holds the capture (see
    // ScreenGrabber), from before it is mapped.
    bool isNeverCaptured() const { return m_neverCaptured; }
    void setNeverCaptured(bool never);

    // Takes the keyboard when the panel allowsKey and is shown; otherwise nothing happens.
    void makeKey();

    void setVisible(bool visible) override;

private:
    QWindow* nativeWindow() const;
    void applyInput();
    void applyVisibleShape(QWindow* window);
    void updateCaptureHold();

    Level m_level;
    // Qt's y-down coordinates: the origin of the global ones moves with the primary display.
    QRectF m_qtFrame;
    bool m_allowsKey = false;
    bool m_clickThrough = false;
    std::optional<QRegion> m_inputRegion;
    QRegion m_visibleShape;
    bool m_neverCaptured = false;
    ScreenGrabber::Hold m_captureHold;
};

} // namespace scrivio
