#include "core/capture/ScreenshotFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

namespace scrivio {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
        tzset();
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
        tzset();
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

TEST(ScreenshotFileTest, IsNamedAfterTheLocalTime)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); // 2027-01-15 08:00:00
    const struct {
        const char* zone;
        const char* name;
    } cases[] = {
        {"UTC0", "Scrivio 2027-01-15 at 08.00.00.png"},
        {"IST-5:30", "Scrivio 2027-01-15 at 13.30.00.png"},
        {"EST5", "Scrivio 2027-01-15 at 03.00.00.png"},
        {"XXX10", "Scrivio 2027-01-14 at 22.00.00.png"},
    };
    for (const auto& c : cases) {
        const ScopedEnv zone("TZ", c.zone);
        EXPECT_EQ(ScreenshotFile::name(time).toStdString(), c.name) << c.zone;
    }
}

class ScreenshotFolderTest : public ::testing::Test {
protected:
    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    ScopedEnv m_homeEnv{"HOME", m_home.path().toUtf8()};
    ScopedEnv m_configEnv{"XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8()};
};

TEST_F(ScreenshotFolderTest, ExpandsOnlyALeadingTilde)
{
    const struct {
        const char* preference;
        QString folder;
    } cases[] = {
        {"", home() + QStringLiteral("/Desktop")},
        {"~", home()},
        {"~/Shots/2027", home() + QStringLiteral("/Shots/2027")},
        {"/srv/shots", QStringLiteral("/srv/shots")},
        {"~other/shots", QStringLiteral("~other/shots")},
        {"shots/~/x", QStringLiteral("shots/~/x")},
        {"$HOME/shots", QStringLiteral("$HOME/shots")},
        {"~/$(touch pwned)", home() + QStringLiteral("/$(touch pwned)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenshotFile::folder(QString::fromUtf8(c.preference)).toStdString(), c.folder.toStdString())
            << c.preference;
}

TEST_F(ScreenshotFolderTest, WritesIntoNewFoldersAndReplacesAnOlderFile)
{
    const QString folder = ScreenshotFile::folder(QStringLiteral("~/x/y"));
    ASSERT_FALSE(QDir(home() + QStringLiteral("/x")).exists());
    const QString name = QStringLiteral("Scrivio 2027-01-15 at 08.00.00.png");
    EXPECT_EQ(ScreenshotFile::write(folder, name, "first").toStdString(), "");
    EXPECT_EQ(ScreenshotFile::write(folder, name, "second").toStdString(), "");
    QFile file(home() + QStringLiteral("/x/y/") + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name}) << "no temporary file left behind";
}

TEST_F(ScreenshotFolderTest, AFolderThatCannotBeMadeGivesTheReason)
{
    // A file where the folder should be stops even root, who ignores permissions.
    QFile blocker(home() + QStringLiteral("/shots"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString error = ScreenshotFile::write(home() + QStringLiteral("/shots/new"), QStringLiteral("a.png"), "png");
    EXPECT_TRUE(error.contains(home() + QStringLiteral("/shots/new"))) << error.toStdString();
}

} // namespace
} // namespace scrivio
