#pragma once

#include <QString>
#include <QtGlobal>

namespace scrivio::test {

// The offscreen platform warns on every raise and opacity change that it cannot do them; overlays
// do both all the time. Other messages pass.
class QuietOffscreen {
public:
    QuietOffscreen() { s_previous = qInstallMessageHandler(filter); }
    ~QuietOffscreen() { qInstallMessageHandler(s_previous); }
    QuietOffscreen(const QuietOffscreen&) = delete;
    QuietOffscreen& operator=(const QuietOffscreen&) = delete;

private:
    static void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.startsWith(QLatin1String("This plugin does not support")))
            return;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace scrivio::test
