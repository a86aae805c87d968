/*
 * Turns annotation-mode key presses into actions on the canvas, the tool state and the session
 * around it. handle deals first with Tab, Delete and Escape by key code and whatever the
 * modifiers. It then sends command-key combinations to commandKey, top-row digits to digitKey and
 * everything else to plainKey. Each of these returns whether the key was used. Escape works in
 * stages, so repeated presses close one thing at a time before the session ends.
 */
#include "core/annotate/KeyCommands.h"

#include "core/annotate/AnnotateState.h"
#include "core/annotate/Canvas.h"
#include "core/hotkeys/KeyCodes.h"
#include "core/settings/Prefs.h"

#include <algorithm>
#include <optional>

namespace scrivio::KeyCommands {

namespace {

// The top-row digit keys by key code, read by position so that every layout gets colours and widths
// from the same keys.
std::optional<int> digitOf(int keyCode)
{
    // Keys are matched by key code, not by character, so a layout that puts other characters on
    // this row still picks colours and widths. A key code not in the table yields no digit.
    static constexpr struct {
        int keyCode;
        int digit;
    } kDigits[] = {{18, 1}, {19, 2}, {20, 3}, {21, 4}, {23, 5}, {22, 6}, {26, 7}, {28, 8}, {25, 9}, {29, 0}};
    for (const auto& d : kDigits)
        if (d.keyCode == keyCode)
            return d.digit;
    return std::nullopt;
}

void toast(KeyCommandTarget& target, bool on, const QString& whenOn, const QString& whenOff, const QString& symbol)
{
    target.toast(on ? whenOn : whenOff, symbol);
}

// Ctrl combinations (the program's command key).
bool commandKey(KeyCommandTarget& target, const QString& character, bool shift, Canvas& canvas)
{
    if (character == u"z") {
        if (shift)
            canvas.redo();
        else
            canvas.undo();
    } else if (character == u"y") {
        canvas.redo();
    } else if (character == u"c") {
        if (shift)
            target.copyAnnotations();
        else
            target.captureScreenshot(false);
    } else if (character == u"s") {
        target.captureScreenshot(true);
    } else if (character == u"v") {
        target.pasteAnnotations();
    } else if (character == u"w") {
        target.hide();
    } else {
        return false;
    }
    return true;
}

void digitKey(KeyCommandTarget& target, int digit, Modifiers modifiers, Canvas& canvas)
{
    AnnotateState& state = target.state();
    // With control or option held, the digit sets the width to twice its value: 3 gives 6 points.
    // Here 0 does nothing.
    if (modifiers & (Modifier::control | Modifier::option)) {
        if (digit >= 1)
            state.setWidth(2.0 * digit);
    } else if (digit >= 1 && digit <= 5) {
        // Digits 1 to 5 pick favourites 0 to 4. A text box being typed or selected takes the new
        // style at once.
        state.selectFav(digit - 1);
        canvas.applyStyleToActiveText();
    } else if (digit == 0) {
        state.setRainbow(!state.rainbow());
        // Advancing only when rainbow turns on gives the next stroke a fresh colour. Turning
        // rainbow off leaves the colour as it is.
        if (state.rainbow())
            state.advanceRainbow();
        toast(target, state.rainbow(), QStringLiteral("Rainbow colors"), QStringLiteral("Fixed color"),
              QStringLiteral("paintpalette"));
    }
}

// Brackets resize the text while text is being typed or is selected, and the stroke otherwise.
void resize(AnnotateState& state, int step, Canvas& canvas)
{
    if (state.tool() == AnnotateTool::text || canvas.selectionIsText()) {
        // Text steps by 4 points and stays within 10 to 160. For example, 158 plus one step
        // becomes 160, not 162.
        state.setTextSize(std::clamp(state.textSize() + 4 * step, 10.0, 160.0));
        canvas.applyStyleToActiveText();
    } else {
        // The stroke width steps by one point and stays within 1 to 40.
        state.setWidth(std::clamp(state.width() + step, 1.0, 40.0));
    }
}

bool plainKey(KeyCommandTarget& target, const KeyEvent& event, const QString& character, Canvas& canvas)
{
    AnnotateState& state = target.state();
    // The bracket key codes are tested as well as the characters, so the brackets' positions
    // resize even where the layout types other characters there.
    if (character == u"[" || character == u"-" || event.keyCode == KeyCodes::kLeftBracket) {
        resize(state, -1, canvas);
    } else if (character == u"]" || character == u"+" || character == u"=" ||
               event.keyCode == KeyCodes::kRightBracket) {
        resize(state, +1, canvas);
    } else if (character == u"?" || character == u"/") {
        target.toggleCheatSheet();
    } else if (character == u"w") {
        target.toggleBoard(Board::white);
    } else if (character == u"k") {
        target.toggleBoard(Board::black);
    } else if (character == u"g") {
        state.setFill(!state.fill());
        toast(target, state.fill(), QStringLiteral("Filled shapes"), QStringLiteral("Outlined shapes"),
              QStringLiteral("square.fill"));
    } else if (character == u"v") {
        state.setDashed(!state.dashed());
        toast(target, state.dashed(), QStringLiteral("Dashed strokes"), QStringLiteral("Solid strokes"),
              QStringLiteral("line.3.horizontal"));
    } else if (character == u"z") {
        state.setAutoErase(!state.autoErase());
        toast(target, state.autoErase(), QStringLiteral("Auto-erase on"), QStringLiteral("Auto-erase off"),
              QStringLiteral("timer"));
    } else if (character == u"i") {
        // The preference is flipped and stored here. The toast reports the new value.
        const bool on = !Prefs::boolFor(Pref::annotateInteractiveMode);
        Prefs::setBool(Pref::annotateInteractiveMode, on);
        // Fn never reaches X11, so the interactive key is bound to Right Ctrl: name the key held.
        toast(target, on, QStringLiteral("Interactive mode available (hold Right Ctrl)"),
              QStringLiteral("Interactive mode off"), QStringLiteral("cursorarrow.click.2"));
    } else if (const std::optional<AnnotateTool> tool = Tools::fromKey(character)) {
        // Any character that Tools maps to a tool is tried last, so the letters handled above can
        // never select a tool.
        target.select(*tool);
    } else {
        return false;
    }
    return true;
}

} // namespace

bool handle(const KeyEvent& event, Canvas& canvas, KeyCommandTarget& target)
{
    const bool command = event.modifiers.testFlag(Modifier::command);
    switch (event.keyCode) {
    case KeyCodes::kTab:
        target.toggleToolbar();
        return true;
    case KeyCodes::kDelete:
    case KeyCodes::kForwardDelete:
        // Command+Delete clears the whole canvas. A plain Delete removes the selection, or undoes
        // the last change when nothing is selected.
        if (command)
            canvas.clear();
        else if (!canvas.deleteSelection())
            canvas.undo();
        return true;
    case KeyCodes::kEscape:
        return escape(&canvas, target);
    default:
        break;
    }

    // Lower-casing makes Shift+Z reach the same branch as Z, and commandKey reads Shift on its own
    // for redo.
    const QString character = event.charactersIgnoringModifiers.toLower();
    // With command held, an unhandled letter is left unused rather than falling through to the
    // plain keys.
    if (command)
        return commandKey(target, character, event.modifiers.testFlag(Modifier::shift), canvas);

    if (const std::optional<int> digit = digitOf(event.keyCode)) {
        digitKey(target, *digit, event.modifiers, canvas);
        // The canvas is redrawn after every digit, including the combinations that change nothing.
        target.redrawAll();
        return true;
    }
    return plainKey(target, event, character, canvas);
}

bool escape(Canvas* canvas, KeyCommandTarget& target)
{
    AnnotateState& state = target.state();
    // The stages run in this order: drawer, selection, cheat sheet, then hide. Only the first
    // stage that applies runs. A null canvas skips the selection stage, and the key always counts
    // as used.
    if (state.drawer()) {
        state.setDrawer(std::nullopt);
    } else if (canvas && canvas->selectedID()) {
        canvas->setSelectedID(std::nullopt);
        target.redrawAll();
    } else if (target.isCheatSheetOpen()) {
        target.closeCheatSheet();
    } else {
        target.hide();
    }
    return true;
}

} // namespace scrivio::KeyCommands
