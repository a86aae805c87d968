/*
 * Exercises SingleInstance over a real local socket. The first claim on a path becomes the server;
 * later instances, or a separate helper process, forward URL lists to it; and the server emits
 * urlsReceived for URLs and reopenRequested for a launch without arguments. The fixture points
 * XDG_RUNTIME_DIR at a fresh temporary folder for each test and restores it afterwards, so the
 * socket, and the helper process that inherits the environment, stay inside that folder. Further
 * tests cover leftover files at the socket path and connections that send malformed messages or
 * stall.
 */
#include "app/SingleInstance.h"

#include "app/InstanceSocket.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace scrivio {
namespace {

// Each test gets a private runtime folder, so the socket never meets a real Scrivio.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtimeDir.isValid());
        // A null saved value means the variable was unset, which TearDown restores by unsetting it
        // rather than setting it empty.
        m_savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toUtf8());
    }
    void TearDown() override
    {
        if (m_savedRuntimeDir.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_savedRuntimeDir);
    }

    // Starts a separate process that launches "again" with these URLs; returns its exit code.
    static int launchAgain(const QStringList& urls)
    {
        // The helper's output joins the test's own, and a run that times out after ten seconds or
        // crashes yields -1, a value none of the helper's exit codes uses.
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral(SCRIVIO_SINGLE_INSTANCE_HELPER), urls);
        if (!finished.wait(10000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    // A later instance in this process reaches `server` and hands it a URL.
    static void expectServes(SingleInstance& server)
    {
        // The spy exists before forwarding, so a quick emission is not missed; claim must fail
        // because the server already holds the path.
        QSignalSpy received(&server, &SingleInstance::urlsReceived);
        SingleInstance later;
        ASSERT_FALSE(later.claim());
        ASSERT_TRUE(later.forward({QStringLiteral("scrivio://timer")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 3000));
        EXPECT_EQ(received.last().first().toStringList(), QStringList{QStringLiteral("scrivio://timer")});
    }

    QTemporaryDir m_runtimeDir;
    QByteArray m_savedRuntimeDir;
};

TEST_F(SingleInstanceTest, FirstClaimServesOnlyThisUserAndLaterLaunchesForwardInOrder)
{
    // With nobody listening yet, the helper reports 2.
    EXPECT_EQ(launchAgain({}), 2);

    SingleInstance first;
    ASSERT_TRUE(first.claim());
    // The socket is named per user id inside the runtime folder, and its file must grant nothing
    // to group or others.
    EXPECT_EQ(first.socketPath(), m_runtimeDir.path() + QStringLiteral("/scrivio-") + QString::number(getuid()));
    const QFileDevice::Permissions othersAndGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(first.socketPath()) & othersAndGroup, QFileDevice::Permissions());

    QSignalSpy urls(&first, &SingleInstance::urlsReceived);
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
    // Each launch with URLs yields one urlsReceived, in launch order and with a foreign scheme
    // passed as is, while the launch without arguments counts only as a reopen request.
    EXPECT_EQ(launchAgain({QStringLiteral("scrivio://timer"), QStringLiteral("scrivio://zoomFullScreen")}), 0);
    EXPECT_EQ(launchAgain({QStringLiteral("quelvix:annotate")}), 0);
    EXPECT_EQ(launchAgain({}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return urls.size() == 2 && reopen.size() == 1; }, 5000));
    EXPECT_EQ(urls.at(0).first().toStringList(),
              (QStringList{QStringLiteral("scrivio://timer"), QStringLiteral("scrivio://zoomFullScreen")}));
    EXPECT_EQ(urls.at(1).first().toStringList(), QStringList{QStringLiteral("quelvix:annotate")});

    // A line break inside a URL would end its line: it travels percent-encoded. Past the bound,
    // URLs are left behind rather than the whole message refused.
    SingleInstance second;
    ASSERT_FALSE(second.claim());
    QStringList many{QStringLiteral("scrivio://a\nb")};
    for (int i = 1; i < 40; ++i)
        many.append(QStringLiteral("scrivio://u%1").arg(i));
    // forward still succeeds with 40 URLs, but only the first maxUrls arrive; since entry i after
    // the first is u<i>, the last kept being u31 puts maxUrls at 32.
    ASSERT_TRUE(second.forward(many));
    ASSERT_TRUE(QTest::qWaitFor([&] { return urls.size() == 3; }, 3000));
    const QStringList received = urls.at(2).first().toStringList();
    ASSERT_EQ(received.size(), InstanceSocket::maxUrls);
    EXPECT_EQ(received.first(), QStringLiteral("scrivio://a%0Ab"));
    EXPECT_EQ(received.last(), QStringLiteral("scrivio://u31"));
    // Forwarding URLs never adds a reopen request.
    EXPECT_EQ(reopen.size(), 1);
}

TEST_F(SingleInstanceTest, StaleFilesAtTheSocketPathDoNotBlockTheNextClaim)
{
    const QString path = InstanceSocket::defaultPath();

    // What a crashed instance leaves behind: a socket file nobody listens on.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encodedPath = QFile::encodeName(path);
    // The address is zero-filled, so requiring the path to be strictly shorter than sun_path
    // leaves a terminating zero after it.
    ASSERT_LT(static_cast<size_t>(encodedPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encodedPath.constData(), static_cast<size_t>(encodedPath.size()));
    // bind creates the socket file; closing without listen leaves it behind with no server, as a
    // crash would.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFileInfo::exists(path));
    {
        SingleInstance instance;
        ASSERT_TRUE(instance.claim());
        expectServes(instance);
    }
    // Destroying the instance removes its socket file.
    EXPECT_FALSE(QFileInfo::exists(path));

    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An ordinary file at the path must not block the claim either.
        file.write("not a socket");
    }
    SingleInstance instance;
    ASSERT_TRUE(instance.claim());
    expectServes(instance);
}

TEST_F(SingleInstanceTest, JunkIsDroppedAndTheServerKeepsWorking)
{
    SingleInstance server;
    ASSERT_TRUE(server.claim());
    QSignalSpy urls(&server, &SingleInstance::urlsReceived);
    QSignalSpy reopen(&server, &SingleInstance::reopenRequested);

    QByteArray tooMany;
    // Using <= gives maxUrls + 1 URL lines, one over the bound, which a raw client can send even
    // though forward trims its list.
    for (int i = 0; i <= InstanceSocket::maxUrls; ++i)
        tooMany += "url scrivio://timer\n";
    // Each entry breaks the message format in its own way, among them an unterminated line, an
    // overlong URL, CR LF line ends, an unknown verb, more data after a finished message and one
    // URL too many.
    const QByteArray junk[] = {
        QByteArray("\x00\xff\x13\x37\x80garbage\n\n", 14),
        "url " + QByteArray(10000, 'a'),
        "url scrivio://" + QByteArray(3000, 'a') + "\n\n",
        QByteArray("url scrivio://\xff\xfe\xc3(\n\n"),
        QByteArray("url scrivio://ti\0mer\n\n", 23),
        QByteArray("url scrivio://timer\r\n\r\n"),
        QByteArray("open scrivio://timer\n\n"),
        QByteArray("reopen\n\nurl scrivio://timer\n\n"),
        tooMany + "\n",
    };
    for (const QByteArray& bytes : junk) {
        SCOPED_TRACE(bytes.left(40).toPercentEncoding().toStdString());
        QLocalSocket raw;
        raw.connectToServer(server.socketPath());
        ASSERT_TRUE(raw.waitForConnected(1000));
        raw.write(bytes);
        // Well within the read deadline: dropped for what it sent, not for being slow.
        EXPECT_TRUE(QTest::qWaitFor([&] { return raw.state() == QLocalSocket::UnconnectedState; }, 1500));
    }

    // Silence without the closing empty line is dropped at the deadline; leaving early at once.
    QLocalSocket silent;
    silent.connectToServer(server.socketPath());
    ASSERT_TRUE(silent.waitForConnected(1000));
    silent.write("url scrivio://timer\n");
    QLocalSocket leaving;
    leaving.connectToServer(server.socketPath());
    ASSERT_TRUE(leaving.waitForConnected(1000));
    leaving.write("url scrivio://timer\n");
    ASSERT_TRUE(leaving.waitForBytesWritten(1000));
    leaving.disconnectFromServer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.state() == QLocalSocket::UnconnectedState; }, 5000));

    // None of the broken, silent or early-closed connections may have emitted anything, and the
    // server must still accept a well-formed message afterwards.
    EXPECT_TRUE(urls.isEmpty());
    EXPECT_TRUE(reopen.isEmpty());
    expectServes(server);
}

} // namespace
} // namespace scrivio
