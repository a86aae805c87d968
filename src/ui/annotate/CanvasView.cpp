#include "ui/annotate/CanvasView.h"

#include "core/Geometry.h"
#include "core/Screens.h"
#include "platform/Platform.h"
#include "ui/annotate/CanvasTextEditor.h"
#include "ui/hotkeys/ProgramKeyCode.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <utility>

namespace scrivio {

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

int programKey(const QKeyEvent& event)
{
    const std::optional<quint32> code = programKeyCode(event);
    return code ? static_cast<int>(*code) : -1;
}

// The character of the key with Shift applied but no other modifier, as the key commands expect.
QString charactersIgnoringModifiers(const QKeyEvent& event)
{
    const QString text = event.text();
    if (!text.isEmpty() && text.front().isPrint())
        return text;
    const int key = event.key();
    if (key >= 0x20 && key < 0x7f)
        return QString(QChar(key)).toLower();
    return {};
}

} // namespace

CanvasView::CanvasView(AnnotateState& state, CanvasServices services, QWidget* parent)
    : QWidget(parent), m_canvas(std::make_unique<Canvas>(QSizeF(), state, std::move(services)))
{
    setMouseTracking(true);
    // Not on click: a click beside the text being typed must leave the keyboard with its field. The
    // canvas's rules decide where the keyboard goes.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setCursor(Qt::CrossCursor);
    m_canvas->setHost(this);
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &CanvasView::paintWaiting);
    connect(m_canvas.get(), &Canvas::needsDisplay, this, &CanvasView::canvasChanged);
}

CanvasView::~CanvasView()
{
    // Commit what is being typed while the view can still host it; then forget the host.
    m_canvas->commitText();
    m_canvas->setHost(nullptr);
}

QPointF CanvasView::toCanvas(QPointF viewPoint) const
{
    return geo::flipY(viewPoint, height());
}
bool CanvasView::isKeyWindow() const
{
    return window()->isActiveWindow();
}

void CanvasView::makeKeyAndFocus()
{
    window()->activateWindow();
    setFocus(Qt::MouseFocusReason);
}

std::optional<CanvasHost::Placement> CanvasView::placement() const
{
    const QWindow* handle = window()->windowHandle();
    if (!handle || !handle->screen() || !isVisible())
        return std::nullopt;
    const QRect global(mapToGlobal(QPoint(0, 0)), size());
    return Placement{Screens::toGlobal(QRectF(global)).topLeft(), Screens::displayID(handle->screen())};
}

bool CanvasView::isPrimaryButtonDown() const
{
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

std::unique_ptr<TextEditor> CanvasView::createTextEditor()
{
    return std::make_unique<CanvasTextEditor>(*m_canvas, this);
}

void CanvasView::setBackdrop(const QImage& picture)
{
    m_backdrop = picture;
    update();
}

QRect CanvasView::toViewPixels(const QRectF& area) const
{
    // Antialiasing reaches a pixel past the painted geometry; rounding to whole pixels, another.
    constexpr int kMargin = 2;
    if (area.isEmpty())
        return {};
    return area.toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin) & rect();
}

qsizetype CanvasView::draftPointsShown() const
{
    const std::optional<AnnotationItem>& draft = m_canvas->draft();
    if (!draft || !m_draftTip || m_draftTip->id != draft->id || m_draftTip->color != draft->color.rgba() ||
        m_draftTip->width != draft->width)
        return 0;
    const QList<QPointF>& points = draft->points;
    const qsizetype shown = m_draftTip->count;
    if (shown < 1 || shown > points.size() || points[shown - 1] != m_draftTip->last ||
        (shown > 1 && points[shown - 2] != m_draftTip->beforeLast))
        return 0;
    return shown;
}

QRegion CanvasView::takeChanges()
{
    const QRect others = toViewPixels(CanvasPainter::dirtyRectWithoutDraft(*m_canvas));
    const QRect draftArea = toViewPixels(CanvasPainter::draftRect(*m_canvas));
    QRegion changed;
    if (!m_painter.isLayerCurrent(*m_canvas, devicePixelRatioF())) {
        changed = rect();
    } else {
        changed = QRegion(m_drawnOthers) | others;
        if (const qsizetype shown = draftPointsShown())
            changed |= toViewPixels(CanvasPainter::draftRect(*m_canvas, shown));
        else
            changed |= QRegion(m_drawnDraft) | draftArea;
    }
    m_drawnOthers = others;
    m_drawnDraft = draftArea;
    m_draftTip.reset();
    if (const std::optional<AnnotationItem>& draft = m_canvas->draft(); draft && !draft->points.isEmpty()) {
        const QList<QPointF>& points = draft->points;
        const qsizetype count = points.size();
        m_draftTip = DraftTip{
            .id = draft->id,
            .count = count,
            .beforeLast = points[std::max<qsizetype>(count - 2, 0)],
            .last = points.last(),
            .color = draft->color.rgba(),
            .width = draft->width,
        };
    }
    return changed;
}

void CanvasView::canvasChanged()
{
    m_waiting |= takeChanges();
    if (m_waiting.isEmpty() || m_frameTimer.isActive())
        return;
    // The first change after a pause shows at once; while changes keep coming (a pointer reports up to a
    // thousand times a second) they are gathered and painted once per frame of the display, which costs
    // the X server and the compositor a fraction of one repaint per pointer event.
    const double hz = screen() ? screen()->refreshRate() : 0;
    const qint64 frameNs = static_cast<qint64>(1e9 / (hz >= 30 ? hz : 60));
    const qint64 sinceNs = m_sinceFrame.isValid() ? m_sinceFrame.nsecsElapsed() : frameNs;
    if (sinceNs >= frameNs)
        update(std::exchange(m_waiting, QRegion()));
    else
        m_frameTimer.start(std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(frameNs - sinceNs)));
}

void CanvasView::paintWaiting()
{
    // Painted now rather than at the next turn of the event loop: the frame is already due.
    repaint(std::exchange(m_waiting, QRegion()));
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    m_sinceFrame.start();
    // Changes that did not announce themselves (a silent change of the committed items, or of what a
    // frame draws over them) show only partly in this repaint; the rest follows in the next one.
    const QRegion late = takeChanges() - event->region();
    const QRect exposed = event->rect();
    QPainter painter(this);
    if (!m_backdrop.isNull()) {
        // The picture fills the view whatever its density.
        const double sx = double(m_backdrop.width()) / std::max(width(), 1);
        const double sy = double(m_backdrop.height()) / std::max(height(), 1);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(exposed), m_backdrop,
                          QRectF(exposed.x() * sx, exposed.y() * sy, exposed.width() * sx, exposed.height() * sy));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    m_painter.paint(painter, *m_canvas, exposed);
    if (!late.isEmpty())
        update(late);
}

void CanvasView::resizeEvent(QResizeEvent*)
{
    m_canvas->setSize(size());
}

PointerEvent CanvasView::pointerEvent(const QMouseEvent* event, int clickCount) const
{
    return {toCanvas(event->position()), clickCount, modifiersFromQt(event->modifiers())};
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    m_clickCount = 1;
    if (event->button() == Qt::LeftButton)
        m_canvas->mouseDown(pointerEvent(event, 1));
    else if (event->button() == Qt::RightButton)
        m_canvas->rightMouseDown(pointerEvent(event, 1));
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt reports the second press of a double click as its own event.
    m_clickCount = 2;
    if (event->button() == Qt::LeftButton)
        m_canvas->mouseDown(pointerEvent(event, 2));
    else if (event->button() == Qt::RightButton)
        m_canvas->rightMouseDown(pointerEvent(event, 2));
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton))
        m_canvas->mouseDragged(pointerEvent(event, m_clickCount));
    else
        m_canvas->mouseMoved(toCanvas(event->position()));
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_canvas->mouseUp(pointerEvent(event, m_clickCount));
}

void CanvasView::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // Qt's X11 backend turns a vertical wheel into a horizontal one while Alt is held: with Alt or Ctrl
    // held, the turn counts from whichever axis carries it.
    int delta = angle.y();
    if (delta == 0 && event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        delta = angle.x();
    m_canvas->scrollWheel({toCanvas(event->position()), double(delta), modifiersFromQt(event->modifiers())});
}

void CanvasView::leaveEvent(QEvent*)
{
    m_canvas->mouseExited();
}

void CanvasView::keyPressEvent(QKeyEvent* event)
{
    if (isModifierKey(event->key())) {
        m_canvas->flagsChanged();
        return;
    }
    const KeyEvent key{programKey(*event), event->text(), charactersIgnoringModifiers(*event),
                       modifiersFromQt(event->modifiers()), event->isAutoRepeat()};
    if (!m_canvas->keyDown(key))
        QWidget::keyPressEvent(event);
}

void CanvasView::keyReleaseEvent(QKeyEvent* event)
{
    if (isModifierKey(event->key()))
        m_canvas->flagsChanged();
    QWidget::keyReleaseEvent(event);
}

} // namespace scrivio
