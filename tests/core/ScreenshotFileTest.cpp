/*
 * Checks how screenshots are named, where they go and how they are written. A name comes from a
 * moment in the local time zone, folder() turns the stored preference into a path, and save()
 * writes bytes under a name it picks itself. ScopedEnv changes TZ, HOME and XDG_CONFIG_HOME for
 * one test and puts them back afterwards, so each folder test runs in a fresh temporary home. The
 * saving tests check that no existing file is replaced, that concurrent saves each get their own
 * name, and that a failed write or folder leaves no file and reports an error.
 */
#include "core/capture/ScreenshotFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace scrivio {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Whether the variable existed is recorded apart from its value, because qgetenv gives an
    // empty array both for an unset variable and for one set to empty; the destructor needs the
    // difference to unset it rather than leave it empty.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
        // tzset makes the C library reread TZ at once, so time conversions after this line use the
        // new zone.
        tzset();
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
        // Rereading after the restore lets later tests convert times in the zone they started
        // with.
        tzset();
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

const QString kName = QStringLiteral("Scrivio 2027-01-15 at 08.00.00.png");

// A file that cannot be opened gives an empty array, so a missing file fails any comparison with
// non-empty bytes.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ScreenshotFileTest, IsNamedAfterTheLocalTime)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); // 2027-01-15 08:00:00
    // TZ strings are POSIX, with the offset in hours west of UTC: IST-5:30 is UTC+5:30, turning
    // 08:00 into 13:30, and XXX10 is UTC−10, turning 08:00 on the 15th into 22:00 on the 14th,
    // across the date.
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
        // Each case sets the zone anew, and the object is destroyed at the end of the iteration,
        // so the zone is restored before the next case builds its own.
        const ScopedEnv zone("TZ", c.zone);
        EXPECT_EQ(ScreenshotFile::name(time).toStdString(), c.name) << c.zone;
    }
}

class ScreenshotFolderTest : public ::testing::Test {
protected:
    QString home() const { return m_home.path(); }

private:
    // Declared before the two ScopedEnv members so the directory exists when they read its path;
    // members are destroyed in reverse, so the variables are restored before the directory is
    // removed.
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
    // An empty preference gives the Desktop in the home folder. Only a lone '~' or a leading '~/'
    // becomes the home path; '~other', a tilde later on, $HOME and $(...) all stay as written, so
    // no shell-style expansion happens.
    for (const auto& c : cases)
        EXPECT_EQ(ScreenshotFile::folder(QString::fromUtf8(c.preference)).toStdString(), c.folder.toStdString())
            << c.preference;
}

TEST_F(ScreenshotFolderTest, WritesIntoNewFolders)
{
    const QString folder = ScreenshotFile::folder(QStringLiteral("~/x/y"));
    // folder() only computes the path; the directory does not exist yet, so save() itself must
    // create both levels.
    ASSERT_FALSE(QDir(home() + QStringLiteral("/x")).exists());
    const ScreenshotFile::Saved saved = ScreenshotFile::save(folder, kName, "png");
    EXPECT_EQ(saved.error.toStdString(), "");
    EXPECT_EQ(saved.name, kName);
    EXPECT_EQ(contents(home() + QStringLiteral("/x/y/") + kName), QByteArray("png"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{kName}) << "no temporary file left behind";
}

TEST_F(ScreenshotFolderTest, NeverReplacesAFileButTakesTheFirstFreeNumber)
{
    const QString a = kName;
    const QString n2 = QStringLiteral("Scrivio 2027-01-15 at 08.00.00 (2).png");
    const QString n3 = QStringLiteral("Scrivio 2027-01-15 at 08.00.00 (3).png");
    const struct {
        QStringList there;
        QString saved;
    } cases[] = {
        {{}, a},       {{a}, n2}, {{a, n2}, n3}, {{n2}, a}, // the plain name first, whatever numbers are taken
        {{a, n3}, n2},                                      // the first free number, not one past the highest
    };
    // Each case gets its own empty folder. Tracing {a, n3}: the plain name is taken and '(2)' is
    // free, so the save lands there although '(3)' exists; with only n2 present the plain name
    // wins.
    for (const auto& c : cases) {
        QTemporaryDir folder;
        for (const QString& name : c.there) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
        const ScreenshotFile::Saved saved = ScreenshotFile::save(folder.path(), a, "new");
        EXPECT_EQ(saved.name, c.saved) << c.there.join(u'|').toStdString();
        EXPECT_EQ(contents(folder.filePath(c.saved)), QByteArray("new"));
        for (const QString& name : c.there)
            EXPECT_EQ(contents(folder.filePath(name)), name.toUtf8()) << "left as it was";
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), c.there.size() + 1);
    }
}

TEST_F(ScreenshotFolderTest, SavesAtTheSameTimeGetANameEach)
{
    const QString folder = home() + QStringLiteral("/shots");
    constexpr int kSaves = 8;
    std::vector<std::thread> threads;
    std::vector<ScreenshotFile::Saved> saved(kSaves);
    // At 256 KiB each write takes long enough for the eight threads to overlap while all look for
    // the same free name.
    const QByteArray bytes(256 * 1024, 'x');
    for (int i = 0; i < kSaves; ++i)
        threads.emplace_back([&, i] { saved[i] = ScreenshotFile::save(folder, kName, bytes); });
    for (std::thread& t : threads)
        t.join();
    QSet<QString> names;
    for (const ScreenshotFile::Saved& s : saved) {
        EXPECT_EQ(s.error.toStdString(), "");
        names.insert(s.name);
        EXPECT_EQ(contents(folder + u'/' + s.name), bytes) << s.name.toStdString();
    }
    EXPECT_EQ(names.size(), kSaves);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), kSaves);
}

TEST_F(ScreenshotFolderTest, AFailedWriteLeavesNoFile)
{
    // A file size limit makes the write fail partway, as a full disk would; it holds for root too.
    const QString folder = home() + QStringLiteral("/shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the test
    // process, the signal's default action.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ScreenshotFile::Saved result = ScreenshotFile::save(folder, kName, QByteArray(64 * 1024, 'x'));
    // The old limit and handler come back before any check, so a failing expectation or later test
    // is not bound by the 4096-byte limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(result.name.isEmpty());
    EXPECT_FALSE(result.error.isEmpty());
    // Hidden and System are included so a dot-named temporary file would be seen too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList())
        << "neither the name nor a temporary file stays";
}

TEST_F(ScreenshotFolderTest, AFolderThatCannotBeMadeGivesTheReason)
{
    // A file where the folder should be stops even root, who ignores permissions.
    QFile blocker(home() + QStringLiteral("/shots"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString error =
        ScreenshotFile::save(home() + QStringLiteral("/shots/new"), QStringLiteral("a.png"), "png").error;
    EXPECT_TRUE(error.contains(home() + QStringLiteral("/shots/new"))) << error.toStdString();
}

} // namespace
} // namespace scrivio
