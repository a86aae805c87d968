/*
 * A translucent, fixed-size widget that draws one part of the annotation toolbar from
 * ToolbarElement entries built by ToolbarContent, and turns presses into element actions or window
 * drags. rebuild() re-creates the elements whenever the state or a relevant preference changes,
 * and signals sizeInvalidated only when the fitting size changes. The content sits centred at
 * origin(), so element rects are in content coordinates and every hit test and tooltip subtracts
 * origin(). A press on an enabled control marks it pressed and a release over the same control
 * runs its action; a press elsewhere inside the capsule starts a drag reported as whole-pixel
 * deltas.
 */
#include "ui/annotate/AnnotateToolbar.h"

#include "core/annotate/AnnotateState.h"
#include "core/annotate/ToolbarGeometry.h"
#include "core/settings/Prefs.h"
#include "ui/annotate/ToolbarContent.h"
#include "ui/annotate/ToolbarLook.h"

#include <QBitmap>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>
#include <functional>
#include <utility>

namespace scrivio {

using ToolbarGeometry::kMargin;

AnnotateToolbar::AnnotateToolbar(AnnotateState& state, ToolbarController& controller, ToolbarPart part, QWidget* parent)
    : QWidget(parent), m_state(state), m_controller(controller), m_part(part)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rebuild();
    resize(sizeHint());
    connect(&m_state, &AnnotateState::changed, this, &AnnotateToolbar::rebuild);
    // An empty key also rebuilds, like a change to the favourite or laser colours.
    connect(Prefs::notifier(), &PrefsNotifier::changed, this, [this](const QString& key) {
        if (key.isEmpty() || key == Prefs::key(Pref::favColors) || key == Prefs::key(Pref::annotateLaserColor))
            rebuild();
    });
}

AnnotateToolbar::~AnnotateToolbar() = default;

void AnnotateToolbar::rebuild()
{
    ToolbarContent content = ToolbarContent::build(m_state, m_controller, m_part);
    m_elements = std::move(content.elements);
    // Rounded up so fractional content is never clipped: 203.2 wide gives 204.
    const QSize fitting(static_cast<int>(std::ceil(content.size.width())),
                        static_cast<int>(std::ceil(content.size.height())));
    // Repainted on every rebuild, since the elements change even when the size does not.
    update();
    if (fitting == m_fittingSize)
        return;
    m_fittingSize = fitting;
    updateGeometry();
    // Only a changed size tells the layout and the owner.
    Q_EMIT sizeInvalidated();
}

QSize AnnotateToolbar::sizeHint() const
{
    return m_fittingSize;
}

QPointF AnnotateToolbar::origin() const
{
    // Floored to whole pixels: a widget 210 wide with content 204 wide gives x = 3.
    return {std::floor((width() - m_fittingSize.width()) / 2.0), std::floor((height() - m_fittingSize.height()) / 2.0)};
}

QRectF AnnotateToolbar::capsule() const
{
    // The capsule is the fitting box inset by kMargin on each side.
    return QRectF(origin(), QSizeF(m_fittingSize)).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QRegion AnnotateToolbar::capsuleRegion() const
{
    // Filled without antialiasing, so that the region holds exactly the pixels the capsule covers.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillPath(ToolbarLook::capsulePath(capsule(), m_part.kind == ToolbarPart::Kind::pill), Qt::black);
    p.end();
    return QRegion(QBitmap::fromImage(image.createAlphaMask()));
}

QList<AnnotateToolbar::Control> AnnotateToolbar::controls() const
{
    QList<Control> result;
    const QPointF offset = origin();
    for (const ToolbarElement& e : m_elements)
        if (!e.id.isEmpty())
            result.append({e.id, e.tooltip, e.symbol, e.rect.translated(offset), e.enabled, e.on});
    return result;
}

const ToolbarElement* AnnotateToolbar::control(const QString& id) const
{
    for (const ToolbarElement& e : m_elements)
        if (!e.id.isEmpty() && e.id == id)
            return &e;
    return nullptr;
}

const ToolbarElement* AnnotateToolbar::controlAt(QPointF position) const
{
    const QPointF local = position - origin();
    for (const ToolbarElement& e : m_elements)
        if (!e.id.isEmpty() && e.rect.contains(local))
            return &e;
    return nullptr;
}

bool AnnotateToolbar::click(const QString& id)
{
    const ToolbarElement* e = control(id);
    if (!e || !e->enabled)
        return false;
    // A copy: the action rebuilds the elements, and may end the session and this view with it.
    const std::function<void()> action = e->action;
    action();
    return true;
}

bool AnnotateToolbar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QPointF local = QPointF(help->pos()) - origin();
    for (const ToolbarElement& e : m_elements) {
        // Tooltips use tipRect, which may differ from the clickable rect.
        if (!e.tooltip.isEmpty() && e.tipRect.contains(local)) {
            QToolTip::showText(help->globalPos(), e.tooltip, this, e.tipRect.translated(origin()).toAlignedRect());
            return true;
        }
    }
    QToolTip::hideText();
    // Away from any tip, an open tooltip is hidden and the event still counts as handled.
    event->ignore();
    return true;
}

QImage AnnotateToolbar::background(double devicePixelRatio) const
{
    const bool pill = m_part.kind == ToolbarPart::Kind::pill;
    const double reach = ToolbarLook::capsuleReach(pill);
    const QSizeF body = QSizeF(m_fittingSize) - QSizeF(2 * kMargin, 2 * kMargin);
    // The cached image spans the body plus the shadow's reach on each side, in device pixels.
    const QSize pixels = ((body + QSizeF(2 * reach, 2 * reach)) * devicePixelRatio).toSize();
    // Rendered again only when that pixel size or the device pixel ratio changes.
    if (m_background.size() != pixels || m_background.devicePixelRatio() != devicePixelRatio)
        m_background = ToolbarLook::capsuleImage(body, pill, devicePixelRatio);
    return m_background;
}

void AnnotateToolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode clears the old pixels to transparent; drawing then goes back to blending.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The body is cached with its shadow, which spreads past the margin and is cut at the window's edge.
    p.translate(origin());
    const double reach = ToolbarLook::capsuleReach(m_part.kind == ToolbarPart::Kind::pill);
    // Placed so the body starts at kMargin and the shadow spreads reach pixels beyond it.
    p.drawImage(QPointF(kMargin - reach, kMargin - reach), background(ToolbarLook::densityOf(p)));

    for (const ToolbarElement& e : m_elements) {
        p.save();
        // A disabled element shows dimmed even when it is the one pressed.
        if (!e.enabled)
            p.setOpacity(ToolbarLook::kDisabledOpacity);
        else if (!m_pressed.isEmpty() && e.id == m_pressed)
            p.setOpacity(ToolbarLook::kPressedOpacity);
        e.paint(p, e.rect);
        p.restore();
    }
}

void AnnotateToolbar::showEvent(QShowEvent*)
{
    // The toolbar's window never becomes the active one, and Qt shows tooltips only in the active
    // window unless the window itself asks for them everywhere.
    window()->setAttribute(Qt::WA_AlwaysShowToolTips);
}

void AnnotateToolbar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const ToolbarElement* e = controlAt(event->position())) {
        if (e->enabled) {
            // Only marks the press; the action waits for the release. Presses on controls never
            // start a drag.
            m_pressed = e->id;
            update();
        }
        return;
    }
    // Presses in the margin outside the capsule start nothing.
    if (capsule().contains(event->position()))
        m_dragFrom = event->globalPosition();
}

void AnnotateToolbar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragFrom)
        return;
    // Global positions: the window moves under the pointer as it follows, so local ones would feed
    // the move back into itself.
    const QPoint delta = event->globalPosition().toPoint() - m_dragFrom->toPoint();
    // Moves under a pixel wait; m_dragFrom advances only by the whole delta sent, so small moves
    // add up.
    if (delta.isNull())
        return;
    m_dragFrom = *m_dragFrom + QPointF(delta);
    Q_EMIT dragged(delta);
}

void AnnotateToolbar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Any left release ends a drag.
    m_dragFrom.reset();
    const QString pressed = std::exchange(m_pressed, QString());
    if (pressed.isEmpty())
        return;
    update();
    const ToolbarElement* e = controlAt(event->position());
    // Releasing off the pressed control, or on one that got disabled meanwhile, cancels the click.
    if (!e || e->id != pressed || !e->enabled)
        return;
    // A copy, run last: the action rebuilds the elements, and may end the session and this view with it.
    const std::function<void()> action = e->action;
    action();
}

} // namespace scrivio
