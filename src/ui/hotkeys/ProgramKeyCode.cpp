/*
 * Turns a Qt key event into the program's key code by trying three sources in turn. First the
 * platform maps the physical scan code; then a fixed table of named Qt keys is checked; last, the
 * key's character is matched against the US-layout character of each code from 0 to 127. The first
 * source to answer wins.
 */
#include "ui/hotkeys/ProgramKeyCode.h"

#include "core/hotkeys/KeyNames.h"
#include "platform/Platform.h"

#include <QKeyEvent>

namespace scrivio {

namespace {

struct NamedKey {
    int qtKey;
    quint32 keyCode;
};

constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Tab, 48},     {Qt::Key_Backspace, 51}, {Qt::Key_Delete, 117},   {Qt::Key_Escape, 53},
    {Qt::Key_Return, 36},  {Qt::Key_Enter, 76},     {Qt::Key_Space, 49},     {Qt::Key_Left, 123},
    {Qt::Key_Right, 124},  {Qt::Key_Down, 125},     {Qt::Key_Up, 126},       {Qt::Key_Home, 115},
    {Qt::Key_End, 119},    {Qt::Key_PageUp, 116},   {Qt::Key_PageDown, 121}, {Qt::Key_F1, 122},
    {Qt::Key_F2, 120},     {Qt::Key_F3, 99},        {Qt::Key_F4, 118},       {Qt::Key_F5, 96},
    {Qt::Key_F6, 97},      {Qt::Key_F7, 98},        {Qt::Key_F8, 100},       {Qt::Key_F9, 101},
    {Qt::Key_F10, 109},    {Qt::Key_F11, 103},      {Qt::Key_F12, 111},      {Qt::Key_Shift, 56},
    {Qt::Key_Control, 59}, {Qt::Key_Alt, 58},       {Qt::Key_Meta, 55},      {Qt::Key_Super_L, 55},
    {Qt::Key_Super_R, 54}, {Qt::Key_CapsLock, 57},
};

} // namespace

std::optional<quint32> programKeyCode(const QKeyEvent& event)
{
    // A zero scan code skips the platform. A scan code the platform cannot map falls through to
    // the table.
    if (event.nativeScanCode() != 0) {
        if (const std::optional<quint32> code =
                Platform::instance().keyboard().keyCodeForScanCode(event.nativeScanCode()))
            return code;
    }
    // The first matching entry wins; Key_Meta and Key_Super_L share one code.
    for (const NamedKey& named : kNamedKeys)
        if (named.qtKey == event.key())
            return named.keyCode;
    // Text that is empty or starts with a non-printable character falls back to the key itself.
    // For example, Ctrl+A carries a control character, so Qt::Key_A becomes "a".
    const QString typed = event.text().isEmpty() || !event.text().front().isPrint()
                              ? QString(QChar(event.key())).toLower()
                              : event.text().toLower();
    // The lowest code whose US-layout character equals the typed text is returned; with no match
    // there is no code.
    for (quint16 code = 0; code < 128; ++code)
        if (KeyNames::usLayoutCharacter(code) == typed)
            return code;
    return std::nullopt;
}

} // namespace scrivio
