#pragma once

#include "core/annotate/AnnotationModel.h"
#include "core/annotate/ToolbarCollapse.h"
#include "ui/annotate/AnnotateToolbar.h"
#include "ui/annotate/ToolbarPart.h"
#include "ui/overlay/OverlayPanel.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <optional>

class QEasingCurve;
class QVariant;
class QVariantAnimation;

namespace scrivio {

class AnnotateState;
class Clock;
class ToolbarController;

// The toolbar's windows while annotating: the main bar at the bottom or top of the display under the
// pointer, the row with the open drawer or the text controls on the screen side of it, and the pill
// the bar folds into while the pointer stays away. Each window holds one AnnotateToolbar view and
// follows its size and the shared state. Main thread only.
class ToolbarWindows : public QObject {
    Q_OBJECT
public:
    ToolbarWindows(AnnotateState& state, ToolbarController& controller, const Clock& clock, QObject* parent = nullptr);
    ~ToolbarWindows() override;

    bool exists() const { return !m_bar.panel.isNull(); }
    // Shows the main bar at its default place; nothing when it exists.
    void show();
    // Removes the bar, the row and the pill at once.
    void hide();
    // Moves the bar to the other screen edge, for this and later sessions.
    void flipEdge();
    // After a display change: a bar left on no display comes back at its default place on the
    // display under the pointer, its row and pill with it. A bar on a display stays where it is.
    void followDisplays();

    // However often it is asked within one turn of the event loop, one sync follows, after the
    // changes took effect.
    void scheduleSync();
    // Refits the bar, then shows, refits, replaces or removes the row.
    void sync();
    void setCollapsed(bool collapsed);
    // The auto-collapse rule for a pointer position (global points, y up) at a time of the monotonic
    // clock.
    void updateCollapse(QPointF pointer, double now);
    void expandFromPill();

    // Screenshots leave the bar and the row out; the pill and the shortcuts sheet stay. These are
    // their native windows, for captures that leave windows out.
    QList<quint64> screenshotExclusions() const;
    // Where captures cannot leave windows out, the bar and the row are hidden for the screenshot and
    // brought back after.
    bool isOnScreen() const;
    void orderOut();
    void orderFront();

    OverlayPanel* bar() const { return m_bar.panel; }
    OverlayPanel* row() const { return m_row.panel; }
    OverlayPanel* pill() const { return m_pill.panel; }
    AnnotateToolbar* barView() const { return m_bar.view; }
    AnnotateToolbar* rowView() const { return m_row.view; }
    AnnotateToolbar* pillView() const { return m_pill.view; }
    std::optional<ToolbarRow> rowKind() const { return m_rowKind; }
    double shownAt() const { return m_shownAt; }
    std::optional<double> farSince() const { return m_collapse.farSince(); }

    // Brings every animation in flight to its end now, with what follows it.
    void finishAnimations();

    // What the window system (and a screen reader, or a test) knows each window by.
    static QString windowTitle(const ToolbarPart& part);

private:
    struct Window {
        QPointer<OverlayPanel> panel;
        QPointer<AnnotateToolbar> view;
        explicit operator bool() const { return panel && view; }
    };
    enum class Channel { opacity, frame };

    Window makeWindow(ToolbarPart part);
    void discard(Window& window);
    // Sets the frame at once, ending a slide in progress.
    void place(const Window& window, const QRectF& frame);
    QVariantAnimation* animate(OverlayPanel* panel, Channel channel, const QVariant& to, int milliseconds,
                               const QEasingCurve& curve);
    static QVariantAnimation* running(const OverlayPanel* panel, Channel channel);

    bool atBottom() const;
    QRectF rowFrameFor(QSizeF size) const;
    void fitMainBar();
    void dismissRow(OverlayPanel* panel);
    void moveBy(QPoint delta);
    void logPlacement(const QString& what, const Window& window) const;

    AnnotateState& m_state;
    ToolbarController& m_controller;
    const Clock& m_clock;
    Window m_bar;
    Window m_row;
    Window m_pill;
    // Rows fading out after they were replaced or closed.
    QList<QPointer<OverlayPanel>> m_leaving;
    std::optional<ToolbarRow> m_rowKind;
    QMetaObject::Connection m_stateConnection;
    ToolbarCollapse m_collapse;
    double m_shownAt = 0;
    bool m_syncScheduled = false;
    bool m_orderedOut = false;
};

} // namespace scrivio
