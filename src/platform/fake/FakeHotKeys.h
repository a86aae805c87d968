#pragma once

#include "core/hotkeys/KeyCombo.h"
#include "platform/HotKeyGrabber.h"
#include "platform/KeyboardLayout.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <optional>

namespace scrivio {

// Records grabs instead of making them. Like the X server it refuses a combination another program
// holds, and like the X11 grabber it gives one combination to one id only.
class FakeHotKeyGrabber final : public HotKeyGrabber {
    Q_OBJECT
public:
    explicit FakeHotKeyGrabber(QObject* parent = nullptr);

    bool grab(int id, quint32 keyCode, quint32 modifiers) override;
    void ungrabAll() override;

    const QMap<int, KeyCombo>& grabs() const { return m_grabs; }
    void setHeldByOtherClients(const QList<KeyCombo>& combos) { m_heldElsewhere = combos; }

    // The user presses a combination: pressed(id) when it is grabbed, as the X server would deliver.
    bool press(const KeyCombo& combo);
    void press(int id) { Q_EMIT pressed(id); }

private:
    std::optional<int> idOf(const KeyCombo& combo) const;

    QMap<int, KeyCombo> m_grabs;
    QList<KeyCombo> m_heldElsewhere;
};

// A layout that is the US one until a test says otherwise.
class FakeKeyboardLayout final : public KeyboardLayout {
public:
    FakeKeyboardLayout();

    std::optional<QString> character(quint16 keyCode) const override;
    std::optional<quint32> keyCodeForScanCode(quint32) const override { return std::nullopt; }

    void setCharacter(quint16 keyCode, const QString& character) { m_characters.insert(keyCode, character); }
    void clear() { m_characters.clear(); }

private:
    QHash<quint16, QString> m_characters;
};

} // namespace scrivio
