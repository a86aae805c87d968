/*
 * These tests cover Prefs, the static store of preferences, mainly through one folder that
 * PrefsFixture supplies. They check that registered defaults answer reads when nothing is stored,
 * and that writes notify, persist across a relaunch and reach the file only when the event loop
 * turns or on flush. They also check that bad or unwritable files fall back per key without being
 * touched, that snapshots restore exactly, and that a one-time migration copies a predecessor
 * store. relaunch re-points the store and re-registers, which stands for a new launch. The last
 * two tests check the setting enums' raw values and the highlight shapes' paths.
 */
#include "core/settings/Prefs.h"

#include "core/Color.h"
#include "core/hotkeys/HotKeyAction.h"
#include "core/settings/SettingEnums.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>

#include <gmock/gmock.h>

#include <optional>

namespace scrivio {
namespace {

using test::PrefsFixture;

class PrefsTest : public PrefsFixture {
protected:
    // Creates the parent folder first; ASSERT_TRUE returns from this void helper on a failed open,
    // so a caller goes on without the file written.
    static void writeFile(const QString& path, const QByteArray& contents)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // Gives an empty array when the file can't be opened, so a missing file and an empty one read
    // the same here.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Points the store at the folder again, as a new launch would, and registers.
    void relaunch()
    {
        Prefs::useConfigDir(configDir());
        Prefs::registerDefaults();
    }
};

TEST_F(PrefsTest, FreshStoreReadsEveryRegisteredDefault)
{
    // Pins the number of registered rows, so adding or dropping one fails here until this count is
    // changed.
    ASSERT_EQ(Prefs::registeredDefaults().size(), 57u);
    for (const Prefs::Registered& row : Prefs::registeredDefaults()) {
        const QString key = QString::fromUtf16(row.key);
        const QString text = QString::fromUtf16(row.value);
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(Prefs::key(row.pref), key);
        // A fresh store holds none of them, so every read below must come from the registered
        // default text.
        EXPECT_FALSE(Prefs::isStored(key));
        switch (row.kind) {
        case Prefs::Kind::Bool:
            // A bool default is true only for the exact text "true".
            EXPECT_EQ(Prefs::boolFor(key), text == u"true");
            break;
        case Prefs::Kind::Int:
            EXPECT_EQ(Prefs::intFor(key), text.toLongLong());
            break;
        case Prefs::Kind::Double:
            EXPECT_DOUBLE_EQ(Prefs::doubleFor(key), text.toDouble());
            break;
        case Prefs::Kind::String:
            EXPECT_EQ(Prefs::stringFor(key), text);
            // A registered string default is never null, even when its text is empty; compare the
            // unregistered key below.
            EXPECT_FALSE(Prefs::stringFor(key).isNull());
            break;
        }
    }
    // annotateLastTool has no registered row: objectFor gives no value, stringFor a null string,
    // and an unset shortcut gives null data.
    EXPECT_FALSE(Prefs::objectFor(QStringLiteral("annotateLastTool")).has_value());
    EXPECT_TRUE(Prefs::stringFor(QStringLiteral("annotateLastTool")).isNull());
    EXPECT_TRUE(Prefs::dataFor(hotKeyPrefsKey(HotKeyAction::annotate)).isNull());
    // An unregistered, unstored key reads as false and 0.
    EXPECT_FALSE(Prefs::boolFor(QStringLiteral("neverRegistered")));
    EXPECT_EQ(Prefs::intFor(QStringLiteral("neverRegistered")), 0);
}

TEST_F(PrefsTest, WritesPersistAcrossLaunchesAndNotifyEveryTime)
{
    QSignalSpy spy(Prefs::notifier(), &PrefsNotifier::changed);
    Prefs::setInt(Pref::annotateLineWeight, 9);
    Prefs::setInt(Pref::annotateLineWeight, 9);
    Prefs::setString(Pref::annotateTextStyle, QStringLiteral("pill"));
    Prefs::setBool(Pref::showToasts, false);
    Prefs::setDouble(Pref::zmLevel, 3.5);
    Prefs::setData(hotKeyPrefsKey(HotKeyAction::zoom), QByteArray());
    // Six calls give six signals: the repeated write of the same 9 still notifies.
    EXPECT_EQ(spy.count(), 6);
    // The signal's first argument is the key's text.
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("annotateLineWeight"));

    // Reads after this come from the file, not from the values set in memory.
    relaunch();
    EXPECT_EQ(Prefs::intFor(Pref::annotateLineWeight), 9);
    EXPECT_EQ(Prefs::stringFor(Pref::annotateTextStyle), QStringLiteral("pill"));
    EXPECT_FALSE(Prefs::boolFor(Pref::showToasts));
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::zmLevel), 3.5);
    // A removed shortcut is stored as empty data, which is not the same as no entry.
    const QByteArray removed = Prefs::dataFor(hotKeyPrefsKey(HotKeyAction::zoom));
    EXPECT_FALSE(removed.isNull());
    EXPECT_TRUE(removed.isEmpty());
}

TEST_F(PrefsTest, HandEditedGarbageFallsBackWithoutTouchingTheFile)
{
    const QByteArray garbage = "[General]\n"
                               "migratedFromNorbello=true\n"
                               "showToasts=maybe\n"
                               "annotateLineWeight=abc\n"
                               "annotateTextSi\n"
                               "hlSize=inf\n"
                               "hlOpacity=0.5junk\n"
                               "annotateCurrentColor=#GGGGGG\n"
                               "annotateAutoErase=1\n"
                               "zmLevel=3.5\n"
                               "favColors=#FF0000,#00FF00,#0000FF,#FFFFFF,#000000\n"
                               "\x01\x02\xff\xfe=\x80\n"
                               "annotateShadow=false";
    writeFile(Prefs::storePath(), garbage);
    relaunch();

    // "maybe" is not a bool, so the default true is read.
    EXPECT_TRUE(Prefs::boolFor(Pref::showToasts));
    // "abc" is rejected and the default 4 is read.
    EXPECT_EQ(Prefs::intFor(Pref::annotateLineWeight), 4);
    // "inf" is rejected as a double, so the default 60 is read.
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::hlSize), 60.0);
    // "0.5junk" is not partly parsed to 0.5; the whole value falls back to 0.35.
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::hlOpacity), 0.35);
    // The text "1" reads as true.
    EXPECT_TRUE(Prefs::boolFor(Pref::annotateAutoErase));
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::zmLevel), 3.5);
    EXPECT_FALSE(Prefs::boolFor(Pref::annotateShadow)); // the truncated last line still counts
    // Whatever stringFor gives for the invalid colour text converts to #000000.
    EXPECT_EQ(hexString(hex(Prefs::stringFor(Pref::annotateCurrentColor))), QStringLiteral("#000000"));
    // Written without quotes, the commas made a list; it still reads as the five colours.
    EXPECT_EQ(hexString(Prefs::favColors().at(2)), QStringLiteral("#0000FF"));

    // The file's bytes stay exactly as planted, garbage lines included.
    EXPECT_EQ(readFile(Prefs::storePath()), garbage) << "reads must never rewrite the file";
}

TEST_F(PrefsTest, ABurstOfWritesReachesTheFileOnceTheEventLoopTurns)
{
    // The file's bytes: a QSettings object in this process would see unwritten changes too.
    const auto inFile = [] {
        for (const QByteArray& line : readFile(Prefs::storePath()).split('\n'))
            if (line.startsWith("annotateLineWeight="))
                return QString::fromUtf8(line.mid(19));
        return QString();
    };
    // 26 writes, of 5 to 30, with no event loop turning between them.
    for (int width = 5; width <= 30; ++width)
        Prefs::setInt(Pref::annotateLineWeight, width);
    EXPECT_EQ(Prefs::intFor(Pref::annotateLineWeight), 30) << "reads see every write at once";
    // No line for the key is in the file yet; a missing file also reads as empty here.
    EXPECT_EQ(inFile(), QString()) << "not one write of the file per value";

    // One turn of the loop writes the last value, 30, once.
    QCoreApplication::processEvents();
    EXPECT_EQ(inFile(), QStringLiteral("30"));

    Prefs::setInt(Pref::annotateLineWeight, 31);
    // flush writes the waiting value without the event loop turning.
    Prefs::flush();
    EXPECT_EQ(inFile(), QStringLiteral("31")) << "a flush, as before the program exits, writes what waits";
}

TEST_F(PrefsTest, StoredValuesComeBackExactly)
{
    Prefs::setInt(Pref::annotateLineWeight, 9);
    Prefs::setString(QStringLiteral("annotateLastTool"), QStringLiteral("arrow"));
    // A snapshot of only the stored keys and their values.
    const QHash<QString, QVariant> saved = Prefs::storedValues();

    Prefs::setInt(Pref::annotateLineWeight, 12);
    Prefs::remove(QStringLiteral("annotateLastTool"));
    Prefs::setDouble(Pref::annotateTextSize, 40);
    // Restoring undoes all three kinds of change: a changed value, a removed key and a key stored
    // after the snapshot.
    Prefs::restoreStored(saved);

    EXPECT_EQ(Prefs::intFor(Pref::annotateLineWeight), 9) << "changed";
    EXPECT_EQ(Prefs::stringFor(QStringLiteral("annotateLastTool")), QStringLiteral("arrow")) << "removed";
    EXPECT_FALSE(Prefs::isStored(Prefs::key(Pref::annotateTextSize))) << "stored since";
    EXPECT_EQ(Prefs::storedValues(), saved);
}

TEST_F(PrefsTest, UnreadableFileGivesDefaults)
{
    writeFile(Prefs::storePath(), "[General]\nannotateLineWeight=12\n");
    // Takes away every permission, so the store can't read the file on relaunch.
    QFile::setPermissions(Prefs::storePath(), QFileDevice::Permissions());
    relaunch();
    // A process that can read anyway can't test this, so the test is skipped.
    if (QFile(Prefs::storePath()).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with permission to read anything (root)";
    // The planted 12 is not read; the default 4 is.
    EXPECT_EQ(Prefs::intFor(Pref::annotateLineWeight), 4);
}

TEST_F(PrefsTest, AFileItMustNotWriteKeepsChangesInMemoryAndStaysAsItWas)
{
    // The fixed seed 17 gives the same 4096 bytes on every run.
    QByteArray randomBytes(4096, '\0');
    QRandomGenerator generator(17);
    for (char& byte : randomBytes)
        byte = static_cast<char>(generator.bounded(256));
    const QByteArray valid = "[General]\nmigratedFromNorbello=true\nannotateLineWeight=9\n";
    const QString folder = QFileInfo(Prefs::storePath()).absolutePath();
    // Read and execute for everyone, no write for anyone.
    const auto noWrite = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                         QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const struct {
        const char* name;
        QByteArray contents;
        std::optional<QFileDevice::Permissions> filePermissions;
        std::optional<QFileDevice::Permissions> folderPermissions;
        int weightRead; // before the change
        bool written;
    } cases[] = {
        {"writable", valid, {}, {}, 9, true},
        {"random bytes", randomBytes, {}, {}, 4, false},
        {"read-only file", valid, noWrite, {}, 9, false},
        {"folder without write permission", valid, {}, noWrite, 9, false},
        // Only a section without its "]" is a format error to QSettings, which still reads the rest.
        {"unclosed section", "[General\nannotateLineWeight=9\n", {}, {}, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the folder writable again first, so a previous case's read-only folder can't block
        // the remove and write below.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(Prefs::storePath());
        writeFile(Prefs::storePath(), c.contents);
        if (c.filePermissions)
            QFile::setPermissions(Prefs::storePath(), *c.filePermissions);
        if (c.folderPermissions)
            QFile::setPermissions(folder, *c.folderPermissions);
        // Taken before relaunch, to prove later that an unwritten file was not even touched.
        const QDateTime modified = QFileInfo(Prefs::storePath()).lastModified();
        relaunch();
        EXPECT_EQ(Prefs::intFor(Pref::annotateLineWeight), c.weightRead);

        QSignalSpy notSaved(Prefs::notifier(), &PrefsNotifier::notSaved);
        Prefs::setInt(Pref::annotateLineWeight, 12);
        Prefs::setBool(Pref::annotateShadow, true);
        Prefs::remove(Prefs::key(Pref::annotateShadow));
        Prefs::flush();
        EXPECT_EQ(Prefs::intFor(Pref::annotateLineWeight), 12) << "the change counts in this run";
        EXPECT_FALSE(Prefs::isStored(Prefs::key(Pref::annotateShadow))) << "and so does a removal";
        // Three notSaved signals are expected across the three changes and the flush when the file
        // can't be written, and none when it can.
        EXPECT_EQ(notSaved.size(), c.written ? 0 : 3);
        // The file matches its planted contents exactly when, and only when, nothing was to be
        // written.
        EXPECT_EQ(readFile(Prefs::storePath()) == c.contents, !c.written);
        if (!c.written) {
            EXPECT_EQ(QFileInfo(Prefs::storePath()).lastModified(), modified) << "not even rewritten the same";
        }
        // Exactly one file in the folder: nothing is left beside the store.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no file left beside it";

        // The next launch finds the file as this one did.
        relaunch();
        // The next launch sees 12 only if it was written, else what the first launch read.
        EXPECT_EQ(Prefs::intFor(Pref::annotateLineWeight), c.written ? 12 : c.weightRead);
    }
    // Leaves the folder writable after the last case, which made it read-only.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(PrefsTest, MigrationCopiesThePredecessorOnceAndNeverOverUserValues)
{
    // Only points at the folder: registerDefaults is what runs the migration, so the user's file
    // and the predecessor are planted before it.
    Prefs::useConfigDir(configDir());
    QFile::remove(Prefs::storePath());
    writeFile(Prefs::storePath(), "[General]\nannotateLineWeight=7\n");
    {
        // The QSettings object is scoped so that its destructor writes these values to the file
        // before registerDefaults reads it.
        QSettings predecessor(Prefs::predecessorStorePath(), QSettings::IniFormat);
        predecessor.setValue(QStringLiteral("annotateLineWeight"), 2);
        predecessor.setValue(QStringLiteral("hlColor"), QStringLiteral("#123456"));
        predecessor.setValue(hotKeyPrefsKey(HotKeyAction::zoom), QByteArray(R"({"keyCode":6,"modifiers":4096})"));
        // A predecessor key that the migration must not copy; see the check below.
        predecessor.setValue(QStringLiteral("NSWindow Frame Settings"), QStringLiteral("0 0 100 100"));
    }
    Prefs::registerDefaults();

    // Migration sets this flag.
    EXPECT_TRUE(Prefs::boolFor(QStringLiteral("migratedFromNorbello")));
    EXPECT_EQ(Prefs::intFor(Pref::annotateLineWeight), 7) << "the user's own value wins";
    EXPECT_EQ(Prefs::stringFor(Pref::hlColor), QStringLiteral("#123456"));
    EXPECT_EQ(Prefs::dataFor(hotKeyPrefsKey(HotKeyAction::zoom)), QByteArray(R"({"keyCode":6,"modifiers":4096})"));
    // The predecessor's copy of this key is not carried over.
    EXPECT_FALSE(Prefs::isStored(QStringLiteral("NSWindow Frame Settings")));

    // Once is once: later changes to the predecessor are not copied, in this run or the next.
    writeFile(Prefs::predecessorStorePath(), "[General]\nzmSize=999\n");
    Prefs::registerDefaults();
    relaunch();
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::zmSize), 280.0);

    // A reset gives the defaults, not the predecessor's values again.
    Prefs::resetAll();
    EXPECT_FALSE(Prefs::isStored(QStringLiteral("hlColor")));
    Prefs::registerDefaults();
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::zmSize), 280.0);
    relaunch();
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::zmSize), 280.0) << "and at the next launch";
}

TEST_F(PrefsTest, ResetRemovesStoredValuesAndShortcuts)
{
    Prefs::setInt(Pref::annotateLineWeight, 12);
    Prefs::setData(hotKeyPrefsKey(HotKeyAction::screenshot), QByteArray("{}"));
    QSignalSpy spy(Prefs::notifier(), &PrefsNotifier::changed);
    Prefs::resetAll();
    // The whole reset sends one changed signal, not one per removed key.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(Prefs::intFor(Pref::annotateLineWeight), 4);
    // A reset shortcut is null data, unlike the empty data of a removed one.
    EXPECT_TRUE(Prefs::dataFor(hotKeyPrefsKey(HotKeyAction::screenshot)).isNull());
}

TEST_F(PrefsTest, FavouriteColoursNeedExactlyFivePieces)
{
    struct Case {
        const char* stored;
        const char* expectedThird;
    };
    // Empty pieces are dropped before counting. Four or six real pieces give the whole default
    // list, with #34C759 third, while a trailing or doubled comma still leaves five real pieces.
    const Case cases[] = {
        {"#111111,#222222,#333333,#444444", "#34C759"},
        {"#111111,#222222,#333333,#444444,#555555,#666666", "#34C759"},
        {"#111111,#222222,#333333,#444444,#555555,", "#333333"},
        {"#111111,,#222222,#333333,#444444,#555555", "#333333"},
        {"", "#34C759"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::setString(Pref::favColors, QString::fromLatin1(c.stored));
        const QList<QColor> colors = Prefs::favColors();
        ASSERT_EQ(colors.size(), 5);
        EXPECT_EQ(hexString(colors[2]), QString::fromLatin1(c.expectedThird));
    }

    // Two pieces is invalid, so setFavColor starts from the default list, replaces index 1 and
    // stores five uppercase hex colours.
    Prefs::setString(Pref::favColors, QStringLiteral("#111111,#222222"));
    Prefs::setFavColor(1, QColor(0, 0, 255));
    EXPECT_EQ(Prefs::stringFor(Pref::favColors), QStringLiteral("#FF3B30,#0000FF,#34C759,#0A84FF,#BF5AF2"));
}

TEST(SettingEnumsTest, RawValuesLabelsAndParsing)
{
    // rawValue gives the enum's raw text, and label its display text.
    EXPECT_EQ(rawValue(KeystrokePosition::bottomRight), QStringLiteral("bottomRight"));
    EXPECT_EQ(label(InteractiveKey::option), QStringLiteral("Alt (hold)"));
    // fromRaw gives no value for unknown text unless a fallback is passed.
    EXPECT_EQ(fromRaw<TimerMode>(u"countdown"), TimerMode::countdown);
    EXPECT_FALSE(fromRaw<ClickAnimation>(u"Ripple").has_value()) << "raw values are case-sensitive";
    EXPECT_EQ(fromRaw(u"bogus", BorderStyle::solid), BorderStyle::solid);
    // HotKeyAction has 11 cases.
    EXPECT_EQ(enumCases<HotKeyAction>().size(), 11u);
}

TEST(SettingEnumsTest, HighlightShapesFillTheirRectangle)
{
    const QRectF r(0, 0, 100, 60);
    struct Case {
        HighlightShape shape;
        QPointF inside;
        QPointF outside;
    };
    // For the squircle with corner radius 18, (8, 8) is 14.1 from the corner's centre (18, 18), so
    // inside, and (1, 1) is 24 away, so outside. (5, 5) lies outside the circle, and (20, 55) lies
    // where a rhombus filling the rectangle has no area.
    const Case cases[] = {
        {HighlightShape::circle, {50, 30}, {5, 5}},
        {HighlightShape::squircle, {8, 8}, {1, 1}}, // corner radius 18
        {HighlightShape::square, {1, 1}, {101, 1}},
        {HighlightShape::rhombus, {50, 55}, {20, 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.shape).toStdString());
        const QPainterPath path = highlightPath(c.shape, r);
        EXPECT_TRUE(path.contains(c.inside));
        EXPECT_FALSE(path.contains(c.outside));
        // Each shape's bounds are exactly the rectangle.
        EXPECT_EQ(path.boundingRect(), r);
    }
}

} // namespace
} // namespace scrivio
