/*
 * Shows, records and clears the global shortcut of one action. Clicking the record button toggles
 * start and stop; while recording, the event filter on that button routes key presses to
 * keyPressed, which asks ShortcutRecording what the key means and then cancels, removes, stores or
 * beeps. store writes the combination to HotKeyStore, registers every global hot key again and
 * warns with a toast if this action's registration failed. Hiding the widget, losing window
 * activation or destroying it all end a recording.
 */
#include "ui/settings/ShortcutRecorder.h"

#include "core/Log.h"
#include "core/hotkeys/HotKeyStore.h"
#include "core/settings/ShortcutRecording.h"
#include "platform/Platform.h"
#include "ui/hotkeys/HotKeyCenter.h"
#include "ui/hotkeys/ProgramKeyCode.h"
#include "ui/settings/SymbolButton.h"
#include "ui/toast/Toast.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace scrivio {

namespace {

constexpr int kRecordMinWidth = 120;
constexpr double kWarningSeconds = 3.5;

} // namespace

ShortcutRecorder::ShortcutRecorder(HotKeyAction action, QWidget* parent)
    : QWidget(parent), m_action(action), m_record(new QPushButton(this)),
      m_remove(new SymbolButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Remove shortcut"), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_record);
    row->addWidget(m_remove);
    m_record->setMinimumWidth(kRecordMinWidth);
    // Fully transparent while there is nothing to remove, yet it keeps its place.
    QSizePolicy keepsPlace = m_remove->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_remove->setSizePolicy(keepsPlace);
    m_record->setAccessibleName(label(action));
    m_record->installEventFilter(this);
    connect(m_record, &QPushButton::clicked, this, [this] {
        if (m_recording)
            stop();
        else
            start();
    });
    connect(m_remove, &QAbstractButton::clicked, this, &ShortcutRecorder::remove);
    refresh();
}

ShortcutRecorder::~ShortcutRecorder()
{
    // Stopping here releases a keyboard grab and registers the hot keys again if the recorder is
    // destroyed mid-recording.
    stop();
}

QWidget* ShortcutRecorder::removeButton() const
{
    return m_remove;
}

void ShortcutRecorder::start()
{
    if (m_recording)
        return;
    // The other recorder is stopped first so its grab is released and its bookkeeping cleared
    // before this one unregisters all hot keys again.
    if (s_recording && s_recording != this)
        s_recording->stop();
    s_recording = this;
    m_recording = true;
    // With every global hot key released, a combination that is already registered reaches the
    // button as an ordinary key press instead of triggering its action.
    HotKeyCenter::shared().unregisterAll();
    // The window takes the keyboard from whatever had it, so every key comes here.
    window()->activateWindow();
    m_record->setFocus(Qt::OtherFocusReason);
    // The grab sends all keyboard input to the button even if focus moves to another widget of the
    // program.
    m_record->grabKeyboard();
    updateLook();
    Log::info(QStringLiteral("recording the shortcut of ") + rawValue(m_action));
}

void ShortcutRecorder::stop()
{
    if (!m_recording)
        return;
    m_recording = false;
    // Only a pointer that still names this recorder is cleared, so a recorder that has already
    // taken over is left in place.
    if (s_recording == this)
        s_recording = nullptr;
    m_record->releaseKeyboard();
    // Registering again also picks up any combination stored during the recording.
    HotKeyCenter::shared().registerAll();
    updateLook();
}

void ShortcutRecorder::refresh()
{
    if (m_recording)
        return;
    // Skipped while recording above, so the prompt text is not replaced by the stored combination.
    m_combo = HotKeyStore::combo(m_action);
    updateLook();
}

void ShortcutRecorder::updateLook()
{
    m_record->setText(m_recording ? QStringLiteral("Type the shortcut…")
                                  : (m_combo ? m_combo->display() : QStringLiteral("None")));
    // Tinted with the accent colour while recording; otherwise the button takes the window's palette.
    if (m_recording) {
        QPalette tinted = palette();
        tinted.setColor(QPalette::Button, palette().color(QPalette::Highlight));
        tinted.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
        m_record->setPalette(tinted);
    } else if (m_record->testAttribute(Qt::WA_SetPalette)) {
        m_record->setPalette(QPalette());
    }
    // Without a stored combination the remove button is both hidden and disabled, so it can be
    // neither seen nor reached with Tab.
    m_remove->setVisible(m_combo.has_value());
    m_remove->setEnabled(m_combo.has_value());
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other objects, and of the button while not recording, pass through unchanged.
    if (watched != m_record || !m_recording)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No shortcut of the window may take a key from the recorder.
        event->accept();
        return true;
    case QEvent::KeyPress:
        keyPressed(*static_cast<QKeyEvent*>(event));
        return true;
    // Releases are swallowed too, so while recording the button itself sees no keys at all.
    case QEvent::KeyRelease:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ShortcutRecorder::keyPressed(const QKeyEvent& event)
{
    // Holding a key gives one outcome, not a beep or a store for every repeat.
    if (event.isAutoRepeat())
        return;
    using ShortcutRecording::Step;
    const ShortcutRecording::Outcome outcome =
        ShortcutRecording::keyPressed(programKeyCode(event), ShortcutRecording::physicalModifiers(event.modifiers()));
    switch (outcome.step) {
    case Step::cancel:
        stop();
        break;
    case Step::remove:
        remove();
        break;
    case Step::store:
        store(outcome.combo);
        break;
    case Step::refuse:
        Platform::instance().sounds().play(Sound::beep);
        break;
    case Step::ignore:
        break;
    }
}

void ShortcutRecorder::store(std::optional<KeyCombo> combo)
{
    HotKeyStore::set(combo, m_action);
    Log::info(QStringLiteral("shortcut of %1: %2")
                  .arg(rawValue(m_action), combo ? combo->display() : QStringLiteral("none")));
    // The member is updated before stop so that updateLook, called from stop and below, shows the
    // new combination.
    m_combo = combo;
    if (m_recording)
        stop();
    else
        HotKeyCenter::shared().registerAll();
    updateLook();
    // The failure check runs only when a combination was set, so clearing a shortcut never raises
    // the warning.
    if (combo && HotKeyCenter::shared().failures.contains(m_action)) {
        Toast::show(QStringLiteral("%1 is already taken: %2 has no shortcut").arg(combo->display(), label(m_action)),
                    Toast::warningSymbol, kWarningSeconds);
    }
}

void ShortcutRecorder::remove()
{
    store(std::nullopt);
}

void ShortcutRecorder::hideEvent(QHideEvent* event)
{
    stop();
    QWidget::hideEvent(event);
}

void ShortcutRecorder::changeEvent(QEvent* event)
{
    // Keys typed into another window must not be taken for a shortcut.
    if (event->type() == QEvent::ActivationChange && m_recording && !isActiveWindow())
        stop();
    QWidget::changeEvent(event);
}

} // namespace scrivio
