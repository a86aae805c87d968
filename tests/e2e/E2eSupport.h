#pragma once

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

// End-to-end tests drive the real program on the X display they run on (scripts/xsession.sh starts
// one): each App gets a private home and XDG folders, its log is read from standard output, and it
// is stopped by PID when the test ends.
namespace scrivio::e2e {

using namespace std::chrono_literals;

class App {
public:
    explicit App(QStringList arguments = {});
    ~App();

    // Settings written before start, as a user would have left them.
    QString configDir() const { return m_home.path() + QStringLiteral("/config"); }
    QProcessEnvironment environment() const { return m_environment; }

    bool start();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    void stop();

    // Waits until a log line ("[Quelvix] " stripped) contains the text; lines already seen count.
    bool waitForLog(const QString& text, std::chrono::milliseconds timeout = 5s);
    bool hasLogged(const QString& text);
    QStringList log();

    // Runs the program a second time with the same environment; its exit code, or -1.
    int runAgain(const QStringList& arguments, std::chrono::milliseconds timeout = 5s);

private:
    void readOutput();

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QStringList m_arguments;
    QProcess m_process;
    QStringList m_lines;
    QByteArray m_partial;
};

QString programPath();
// Runs xdotool with the arguments; true when it succeeded.
bool xdotool(const QStringList& arguments);
// Pixels of the root window (device pixels, y down), read from the X server.
QImage grabRoot(const QRect& rect);
// Keeps processing events for a while (windows need the event loop to map and paint).
void spin(std::chrono::milliseconds duration);

} // namespace scrivio::e2e
