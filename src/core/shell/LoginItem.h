#pragma once

#include <QString>

namespace scrivio::LoginItem {

// The XDG autostart entry: ${XDG_CONFIG_HOME:-~/.config}/autostart/scrivio.desktop.
QString path();

// The entry exists and neither hides itself (Hidden=true) nor is switched off
// (X-GNOME-Autostart-enabled=false).
bool isEnabled();

// Writes the entry for the running program, or removes it. A failure goes to the log only.
void set(bool enabled);

// `program` as one Exec argument of a desktop entry: quoted, with the characters the format
// reserves escaped, so paths with spaces, quotes or percent signs survive.
QString execArgument(const QString& program);

} // namespace scrivio::LoginItem
