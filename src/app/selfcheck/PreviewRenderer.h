#pragma once

#include <QString>
#include <QStringList>

// Pictures of the toolbar, the keystroke bubble and the timer pill for review and documentation, made
// without showing a window.
namespace scrivio::PreviewRenderer {

struct Result {
    // The files written, in the order written.
    QStringList files;
    // Why the folder could not be written; empty on success.
    QString error;
};

// The density the pictures are made at, so that they stay sharp on a dense display.
constexpr double kDevicePixelRatio = 2;

// Renders every toolbar part, in each look a tool state gives it, the keystroke bubble with a shortcut
// and with text, and the timer pill running, paused and over time, into PNG files in dir (created if
// needed), with the current settings. Nothing is written to the settings.
Result render(const QString& dir);

} // namespace scrivio::PreviewRenderer
