#pragma once

#include "core/hotkeys/HotKeyAction.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;

namespace scrivio {

class SymbolButton;

// Shows an action's global shortcut and records a new one. While it records, every global shortcut
// is released and the keyboard is held, so that a combination already in use arrives here instead of
// doing its work: Esc cancels, ⌫ removes the shortcut, a combination with a modifier (or F1 to F12
// alone) is stored and works at once, and a plain key beeps.
class ShortcutRecorder : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutRecorder(HotKeyAction action, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    HotKeyAction action() const { return m_action; }
    std::optional<KeyCombo> combo() const { return m_combo; }
    bool isRecording() const { return m_recording; }

    void start();
    void stop();
    // Shows the stored combination again (not while recording).
    void refresh();

    QPushButton* recordButton() const { return m_record; }
    QWidget* removeButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void keyPressed(const QKeyEvent& event);
    void store(std::optional<KeyCombo> combo);
    void remove();
    void updateLook();

    HotKeyAction m_action;
    std::optional<KeyCombo> m_combo;
    bool m_recording = false;
    QPushButton* m_record;
    SymbolButton* m_remove;

    // One recorder records at a time: starting another stops this one.
    static inline QPointer<ShortcutRecorder> s_recording;
};

} // namespace scrivio
