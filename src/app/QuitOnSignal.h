#pragma once

#include <QObject>

class QSocketNotifier;

namespace scrivio {

// Ends the event loop in an orderly way on SIGTERM, SIGINT and SIGHUP (a session logging out, a
// service manager, Ctrl+C), so that what runs after it (writing the settings) still happens. The
// handler only writes a byte to a pipe; the quit happens on the main thread.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace scrivio
