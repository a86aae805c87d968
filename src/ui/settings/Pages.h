#pragma once

#include "core/settings/SettingsPage.h"

#include <functional>

namespace scrivio {

class AnnotateState;
class FormPage;

// What the settings window asks of the program it belongs to.
struct SettingsActions {
    std::function<void()> checkForUpdates;
};

// The twelve pages of the settings window. Every control is bound to a setting (or to the shared
// annotation state), so a change is stored at once.
namespace Pages {

struct Context {
    AnnotateState& state;
    SettingsActions actions;
};

FormPage* make(SettingsPage page, const Context& context);

FormPage* general(const Context& context);
FormPage* toolbar(const Context& context);
FormPage* drawing(const Context& context);
FormPage* text(const Context& context);
FormPage* boards(const Context& context);
FormPage* highlight(const Context& context);
FormPage* spotlight(const Context& context);
FormPage* zoom(const Context& context);
FormPage* keystrokes(const Context& context);
FormPage* timer(const Context& context);
FormPage* shortcuts(const Context& context);
FormPage* permissions(const Context& context);

// Every option and global shortcut back to its original value: the stored settings go, the
// defaults and the shortcuts are registered again, and the annotation state reads them.
void restoreDefaults(AnnotateState& state);

} // namespace Pages
} // namespace scrivio
