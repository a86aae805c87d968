#pragma once

#include <QString>
#include <QStringList>

// Pictures of the toolbar, the keystroke bubble, the timer pill and the settings window for review and
// documentation, made without showing a window.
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
// and with text, the timer pill running, paused and over time, and the settings window on each of its
// pages in the desktop's palette and in a dark one ("settings-PAGE.png", "settings-PAGE-dark.png"),
// into PNG files in dir (created if needed), with the current settings. Nothing is written to the
// settings.
Result render(const QString& dir);

// Renders the settings window on each of its pages, in the desktop's palette and in a dark one, into
// "settings-PAGE.png" and "settings-PAGE-dark.png" in dir, with the current settings.
Result renderSettings(const QString& dir);

} // namespace scrivio::PreviewRenderer
