/*
 * Reads and writes each action's shortcut as a compact JSON setting. It tells three cases apart:
 * an absent setting (the default), an empty one (removed) and a stored combination. Each write is
 * announced through one process-wide notifier. decode and encode are the only places that know the
 * JSON member names.
 */
#include "core/hotkeys/HotKeyStore.h"

#include "core/settings/Prefs.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace scrivio::HotKeyStore {
namespace {

const QString keyCodeMember = QStringLiteral("keyCode");
const QString modifiersMember = QStringLiteral("modifiers");

// Accepts only a JSON number that is a whole value from 0 to the quint32 maximum. For example 3.5,
// -1, a string or a missing member give nothing, which makes the whole combination unreadable.
std::optional<quint32> unsignedMember(const QJsonObject& object, const QString& name)
{
    const QJsonValue value = object.value(name);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > std::numeric_limits<quint32>::max() || std::trunc(number) != number)
        return std::nullopt;
    return static_cast<quint32>(number);
}

std::optional<KeyCombo> decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Malformed JSON and non-object documents, such as an array, both count as unreadable.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto keyCode = unsignedMember(object, keyCodeMember);
    const auto modifiers = unsignedMember(object, modifiersMember);
    if (!keyCode || !modifiers)
        return std::nullopt;
    return KeyCombo{*keyCode, *modifiers};
}

QByteArray encode(const KeyCombo& combo)
{
    // Each value is cast to qint64, which holds every quint32 exactly. Ctrl+Alt is written as
    // "modifiers":6144.
    const QJsonObject object{{keyCodeMember, static_cast<qint64>(combo.keyCode)},
                             {modifiersMember, static_cast<qint64>(combo.modifiers)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

std::optional<KeyCombo> combo(HotKeyAction action)
{
    const QByteArray data = Prefs::dataFor(hotKeyPrefsKey(action));
    // The null check must come before the empty check: null means absent (the default), while
    // empty but non-null means removed.
    if (data.isNull())
        return HotKeyActions::defaultCombo(action);
    if (data.isEmpty())
        return std::nullopt;
    // Unreadable data yields nothing, the same as a removal.
    return decode(data);
}

void set(std::optional<KeyCombo> newCombo, HotKeyAction action)
{
    // Non-null but empty: the store must keep the key, or the default would come back.
    Prefs::setData(hotKeyPrefsKey(action), newCombo ? encode(*newCombo) : QByteArray(""));
    // Emitted after the write, so a listener that calls combo() sees the new value.
    Q_EMIT notifier()->changed(action);
}

HotKeyStoreNotifier* notifier()
{
    // Never destroyed: connections may outlive the application object at exit.
    static auto* instance = new HotKeyStoreNotifier;
    return instance;
}

} // namespace scrivio::HotKeyStore
