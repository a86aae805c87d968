#pragma once

#include "core/hotkeys/HotKeyAction.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace scrivio {

// What a scrivio:, quelvix: or norbello: URL asks for. URLs come from other processes, so any
// string at all must parse without harm.
struct UrlAction {
    enum class Kind { ignored, settings, action, unknown };

    Kind kind = Kind::ignored;
    HotKeyAction action = HotKeyAction::annotate; // for Kind::action
    // The action word as the URL spells it, percent-decoded, case kept. Untrusted: may hold control
    // characters, so log it through urlLogLine().
    QString word;
    // Why a URL of ours was refused, for the log; empty when the URL is simply not ours.
    QString refusal;
};

inline constexpr qsizetype maxUrlLength = 2048;

UrlAction parseUrl(const QString& url);

// The log line a parsed URL deserves, or an empty string for none. Words appear with control
// characters escaped and cut to a readable length.
QString urlLogLine(const UrlAction& parsed);

struct UrlHandlers {
    std::function<void()> openSettings;
    std::function<void(HotKeyAction)> perform;
};

// Parses, logs and dispatches each URL, in order.
void handleUrls(const QStringList& urls, const UrlHandlers& handlers);

} // namespace scrivio
