/*
 * Checks LoginItem, which keeps a desktop entry in the autostart folder under XDG_CONFIG_HOME so
 * the program starts at login. It covers the entry's path, how set(true) writes it and set(false)
 * removes it, how isEnabled reads an existing entry, and how the Exec value is quoted. The fixture
 * gives each test its own config folder and restores the variable afterward. logOf turns on
 * standard-output logging around one call, so tests can check that a success logs nothing and a
 * failure logs a "login item error" line.
 */
#include "core/shell/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace scrivio {
namespace {

// Points XDG_CONFIG_HOME at a fresh folder for each test.
class LoginItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder must exist before XDG_CONFIG_HOME is pointed at it.
        ASSERT_TRUE(m_dir.isValid());
        // qgetenv gives a null array when the variable is unset, and restore relies on that to
        // unset it again rather than set it empty.
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    void TearDown() override { restore("XDG_CONFIG_HOME", m_savedConfigHome); }

    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QString autostartDir() const { return m_dir.path() + QStringLiteral("/autostart"); }
    QString entryPath() const { return autostartDir() + QStringLiteral("/scrivio.desktop"); }

    void writeEntry(const QByteArray& text) const
    {
        // Creates the autostart folder first, since a fresh temporary folder has none.
        QDir().mkpath(autostartDir());
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file reads as empty, so comparisons need no existence check.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs `body` and returns what it logged.
    template <typename Body> static std::string logOf(Body body)
    {
        // QUELVIX_STDOUT is unset again afterward, not restored to any earlier value.
        qputenv("QUELVIX_STDOUT", "");
        testing::internal::CaptureStdout();
        body();
        std::string log = testing::internal::GetCapturedStdout();
        qunsetenv("QUELVIX_STDOUT");
        return log;
    }

    QTemporaryDir m_dir;
    QByteArray m_savedConfigHome;
};

TEST_F(LoginItemTest, EnablingWritesAnEntryForThisProgramAndDisablingRemovesIt)
{
    EXPECT_EQ(LoginItem::path(), entryPath());
    EXPECT_FALSE(LoginItem::isEnabled());

    // Enabling succeeds without logging anything.
    EXPECT_EQ(logOf([] { LoginItem::set(true); }), "");
    const QByteArray text = read(entryPath());
    // Exec holds the running program's absolute path in double quotes.
    const QByteArray exec = "Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + '"';
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_THAT(text.split('\n'), testing::IsSupersetOf({QByteArray("Type=Application"), exec,
                                                         QByteArray("X-GNOME-Autostart-enabled=true")}));
    EXPECT_TRUE(QDir::isAbsolutePath(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(LoginItem::isEnabled());

    LoginItem::set(true);
    // Enabling again rewrites the same bytes.
    EXPECT_EQ(read(entryPath()), text);

    EXPECT_EQ(logOf([] { LoginItem::set(false); }), "");
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_FALSE(LoginItem::isEnabled());
    // Disabling when there is no entry is not an error and logs nothing.
    EXPECT_EQ(logOf([] { LoginItem::set(false); }), "");
}

TEST_F(LoginItemTest, AnEntryThatSwitchesItselfOffIsNotEnabled)
{
    const struct {
        QByteArray text;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=scrivio\n", true},
        {"[Desktop Entry]\nExec=scrivio\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=scrivio\nHidden = true\n", false},
        {"[Desktop Entry]\nExec=scrivio\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=scrivio\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=scrivio\nX-GNOME-Autostart-enabled=true\n", true},
        {"[Desktop Entry]\nExec=scrivio\n[Desktop Action quit]\nHidden=true\n", true},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        writeEntry(c.text);
        EXPECT_EQ(LoginItem::isEnabled(), c.enabled);
    }
}

TEST_F(LoginItemTest, ExecArgumentIsQuotedAndEscaped)
{
    const struct {
        QString program;
        QString exec;
    } cases[] = {
        {QStringLiteral("/usr/bin/scrivio"), QStringLiteral("\"/usr/bin/scrivio\"")},
        {QStringLiteral("/home/ann/My Apps/scrivio"), QStringLiteral("\"/home/ann/My Apps/scrivio\"")},
        {QStringLiteral("/opt/a\"b/scrivio"), QStringLiteral("\"/opt/a\\\\\"b/scrivio\"")},
        {QStringLiteral("/opt/$HOME/`x`"), QStringLiteral("\"/opt/\\\\$HOME/\\\\`x\\\\`\"")},
        {QStringLiteral("/opt/back\\slash"), QStringLiteral("\"/opt/back\\\\\\\\slash\"")},
        {QStringLiteral("/opt/100%/scrivio"), QStringLiteral("\"/opt/100%%/scrivio\"")},
        {QStringLiteral("/opt/line\nbreak"), QStringLiteral("\"/opt/line\\nbreak\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        EXPECT_EQ(LoginItem::execArgument(c.program), c.exec);
    }
}

TEST_F(LoginItemTest, FailuresAreLogged)
{
    // A file where the folder should be, and a folder where the entry should be: both fail even
    // for root, where permission bits would not.
    {
        // A plain file where the autostart folder belongs makes creating the folder fail.
        QFile blocker(autostartDir());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_THAT(logOf([] { LoginItem::set(true); }), testing::StartsWith("[Quelvix] login item error: "));
    EXPECT_FALSE(LoginItem::isEnabled());

    ASSERT_TRUE(QFile::remove(autostartDir()));
    // A folder at the entry's path makes both writing and removing the entry fail, and isEnabled
    // still reports false.
    ASSERT_TRUE(QDir().mkpath(entryPath()));
    EXPECT_THAT(logOf([] { LoginItem::set(true); }), testing::StartsWith("[Quelvix] login item error: "));
    EXPECT_THAT(logOf([] { LoginItem::set(false); }), testing::StartsWith("[Quelvix] login item error: "));
    EXPECT_FALSE(LoginItem::isEnabled());
}

TEST_F(LoginItemTest, RelativeConfigHomeFallsBackToHome)
{
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", m_dir.path().toUtf8());
    // A relative XDG_CONFIG_HOME is ignored just like an unset one, and both give
    // HOME/.config/autostart. TearDown restores XDG_CONFIG_HOME, while HOME is restored here.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(LoginItem::path(), m_dir.path() + QStringLiteral("/.config/autostart/scrivio.desktop"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(LoginItem::path(), m_dir.path() + QStringLiteral("/.config/autostart/scrivio.desktop"));
    restore("HOME", savedHome);
}

} // namespace
} // namespace scrivio
