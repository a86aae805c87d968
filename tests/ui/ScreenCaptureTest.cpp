/*
 * Checks how ScreenCapture hands over a captured picture: copied to the clipboard only, or saved
 * as a PNG file and then copied when the preference asks for it. It also checks PngEncoder round
 * trips, whole-display capture, and the pixelated-region service that answers later. The fixture
 * points HOME and XDG_CONFIG_HOME at a temporary folder, so "~" folders and the Desktop default
 * land there. It also installs a fresh FakePlatform, whose played sounds and capture stub the
 * tests read back, and empties the toasts and the clipboard. Delivery finishes asynchronously, so
 * each test first waits through waitForDelivery. Expected file names come from the manual clock,
 * which only moves when a test advances it.
 */
#include "ui/capture/ScreenCapture.h"

#include "core/Screens.h"
#include "core/capture/PngEncoder.h"
#include "core/capture/ScreenshotFile.h"
#include "platform/fake/FakePlatform.h"
#include "support/QuietOffscreen.h"
#include "support/TestSupport.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/Toast.h"
#include "ui/toast/ToastView.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace scrivio {
namespace {

// Encoded data is checked to begin with these eight bytes, the signature every PNG file starts
// with; the length is passed explicitly rather than left to the literal.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Two colours in one picture, so a round trip that lost or moved pixels would no longer compare
// equal to a fresh sample().
QImage sample()
{
    // RGB32 is the format decoded images are converted back to before comparing, so equality here
    // is pixel for pixel.
    QImage image(64, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(20, 120, 220));
    painter.fillRect(10, 5, 30, 20, QColor(250, 200, 10));
    return image;
}

QByteArray clipboardPng()
{
    // An empty QByteArray stands for both "no mime data at all" and "mime data without a PNG
    // entry".
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QStringLiteral("image/png")) : QByteArray();
}

// Runs on two offscreen displays side by side, each 1920 x 1080 (two-screens.json).
class ScreenCaptureTest : public test::PrefsFixture {
protected:
    // PrefsFixture is set up first; the environment and platform changes below are undone in
    // reverse order in TearDown.
    void SetUp() override
    {
        PrefsFixture::SetUp();
        ASSERT_TRUE(m_home.isValid());
        // The previous values are kept so TearDown can put them back for later tests.
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        // With HOME inside the temporary folder, "~/shots" and the default Desktop resolve to
        // places the test can inspect and that vanish with m_home.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
        auto platform = std::make_unique<FakePlatform>();
        // The raw pointer is taken before ownership moves into Platform; it stays valid only until
        // the next setInstance call.
        fake = platform.get();
        Platform::setInstance(std::move(platform));
        // A toast left over from an earlier test would otherwise satisfy toastText, toastSymbol or
        // the warning check in waitForDelivery.
        Toast::resetForTesting();
        // clipboardPng must reflect only what this test delivered; the failed-save test relies on
        // it staying empty.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        Toast::resetForTesting();
        // Replacing the platform frees the instance that fake points to, so fake must not be used
        // after this.
        Platform::setInstance(std::make_unique<FakePlatform>());
        qputenv("HOME", m_savedHome);
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
        PrefsFixture::TearDown();
    }

    QString home() const { return m_home.path(); }
    static QString toastText()
    {
        // Reads as empty when there is no panel, no ToastView in it, or the panel is hidden, so a
        // dismissed toast counts as no toast.
        const ToastView* view = Toast::panel() ? Toast::panel()->findChild<ToastView*>() : nullptr;
        return view && Toast::panel()->isVisible() ? view->text() : QString();
    }
    static QString toastSymbol()
    {
        // Unlike toastText this ignores visibility, so the warning check in waitForDelivery also
        // sees a toast that has already been hidden.
        const ToastView* view = Toast::panel() ? Toast::panel()->findChild<ToastView*>() : nullptr;
        return view ? view->symbol() : QString();
    }
    QString savedName() const
    {
        // The manual clock's wall time is whole seconds in UTC; a save in the same second as this
        // call is expected to carry this name.
        return ScreenshotFile::name(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(clock.wall()), Qt::UTC));
    }
    // Delivery ends on the main thread with the sound, or with a warning toast.
    bool waitForDelivery(int sounds = 1) const
    {
        // Succeeds as soon as at least `sounds` sounds have played or a warning toast appears,
        // within 10 s. A failure therefore also ends the wait, and each test must check the sound
        // or toast afterwards to tell the two apart.
        return QTest::qWaitFor(
            [&] { return fake->fakeSounds().played().size() >= sounds || toastSymbol() == Toast::warningSymbol; },
            10000);
    }

    // Not owning: Platform holds the object, and the saving loop replaces it on each pass.
    FakePlatform* fake = nullptr;
    test::ManualClock clock;
    test::QuietOffscreen quiet;

private:
    // Removed with everything inside it when the fixture is destroyed.
    QTemporaryDir m_home;
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
};

TEST_F(ScreenCaptureTest, CopyingPutsTheEncodedFileOnTheClipboardAndNothingOnDisk)
{
    // false asks for the clipboard only, so no file should be written.
    ScreenCapture::deliver(sample(), false, clock);
    ASSERT_TRUE(waitForDelivery());

    const QByteArray png = clipboardPng();
    EXPECT_TRUE(png.startsWith(kPngSignature));
    // The decoded image may come back in another format, hence the conversion before the exact
    // comparison.
    EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), sample());
    EXPECT_EQ(toastText().toStdString(), "Screenshot copied to clipboard");
    EXPECT_EQ(toastSymbol().toStdString(), "doc.on.clipboard");
    EXPECT_EQ(fake->fakeSounds().played(), QList<Sound>{Sound::tink});
    // The Desktop is where a save would go by default, so its absence shows nothing was written.
    EXPECT_FALSE(QDir(home() + QStringLiteral("/Desktop")).exists());
}

TEST_F(ScreenCaptureTest, SavingWritesTheFileAndCopiesOnlyWhenAsked)
{
    // Each pass installs its own FakePlatform, so the sound list compared below holds only that
    // pass's sound.
    for (const bool toClipboard : {true, false}) {
        QGuiApplication::clipboard()->clear();
        auto platform = std::make_unique<FakePlatform>();
        fake = platform.get();
        Platform::setInstance(std::move(platform));
        // The nested folder does not exist yet; the file can only be opened below if delivery
        // expanded "~" and created both levels.
        Prefs::setString(Pref::screenshotFolder, QStringLiteral("~/shots/new"));
        Prefs::setBool(Pref::screenshotToClipboard, toClipboard);
        // Moving one second on gives the second pass a different file name from the first.
        clock.advance(1);

        ScreenCapture::deliver(sample(), true, clock);
        ASSERT_TRUE(waitForDelivery());

        QFile file(home() + QStringLiteral("/shots/new/") + savedName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray png = file.readAll();
        EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), sample());
        // With copying off the clipboard stays as it was cleared at the top of the pass.
        EXPECT_EQ(clipboardPng(), toClipboard ? png : QByteArray()) << toClipboard;
        EXPECT_EQ(toastText(), QStringLiteral("Screenshot saved: ") + savedName());
        EXPECT_EQ(toastSymbol().toStdString(), "checkmark.circle");
        EXPECT_EQ(fake->fakeSounds().played(), QList<Sound>{Sound::tink});
    }
}

TEST_F(ScreenCaptureTest, SavesToTheDesktopWhenNoFolderIsChosen)
{
    // No folder preference is stored here, so the save falls back to the Desktop under the
    // temporary HOME.
    ScreenCapture::deliver(sample(), true, clock);
    ASSERT_TRUE(waitForDelivery());
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("/Desktop/") + savedName()));
}

TEST_F(ScreenCaptureTest, AFailedSaveOnlyWarns)
{
    // A plain file named "shots" takes the place of the folder, so the save below cannot create
    // it.
    QFile blocker(home() + QStringLiteral("/shots"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Prefs::setString(Pref::screenshotFolder, QStringLiteral("~/shots"));
    Prefs::setBool(Pref::screenshotToClipboard, true);

    ScreenCapture::deliver(sample(), true, clock);
    ASSERT_TRUE(waitForDelivery());

    EXPECT_TRUE(toastText().startsWith(QStringLiteral("Save failed: "))) << toastText().toStdString();
    EXPECT_EQ(toastSymbol(), Toast::warningSymbol);
    // Even with copying to the clipboard switched on, a failed save plays no sound and copies
    // nothing.
    EXPECT_TRUE(fake->fakeSounds().played().isEmpty());
    EXPECT_TRUE(clipboardPng().isEmpty());
}

TEST_F(ScreenCaptureTest, TwoSavesInOneSecondKeepBothFiles)
{
    Prefs::setString(Pref::screenshotFolder, QStringLiteral("~/shots"));
    QImage other = sample();
    other.fill(Qt::magenta);
    // Both deliveries use the same clock second, so they compete for the same plain name.
    ScreenCapture::deliver(sample(), true, clock);
    ScreenCapture::deliver(other, true, clock);
    // Waits for two sounds, one per delivery.
    ASSERT_TRUE(waitForDelivery(2));

    const QDir folder(home() + QStringLiteral("/shots"));
    // The second file gets the plain name with the number 2 added by ScreenshotFile::numbered.
    const QString second = ScreenshotFile::numbered(savedName(), 2);
    // QDir sorts entries by name, and the expected list puts the numbered name before the plain
    // one.
    ASSERT_EQ(folder.entryList(QDir::Files), (QStringList{second, savedName()})) << "in the order of names";
    // The two saves run side by side: either may get the plain name.
    const QImage first(folder.filePath(savedName()));
    const QImage next(folder.filePath(second));
    EXPECT_TRUE((first == sample() && next == other) || (first == other && next == sample()));
    // The toast shows whichever save reported last.
    EXPECT_TRUE(toastText() == QStringLiteral("Screenshot saved: ") + second ||
                toastText() == QStringLiteral("Screenshot saved: ") + savedName())
        << toastText().toStdString();
}

TEST_F(ScreenCaptureTest, EncodingAndWritingLeaveTheMainThreadFree)
{
    // Noise compresses badly: encoding this takes long enough to see the event loop turn meanwhile.
    QImage noise(3840, 2160, QImage::Format_RGB32);
    // A linear congruential step gives every pixel a different pseudo-random value; OR-ing in the
    // top byte keeps the unused alpha byte of RGB32 all ones.
    quint32 seed = 1;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = (seed = seed * 1664525u + 1013904223u) | 0xff000000u;
    }
    Prefs::setString(Pref::screenshotFolder, QStringLiteral("~/shots"));

    ScreenCapture::deliver(noise, true, clock);
    // Checked before any event processing: the sound only comes once the main thread picks up the
    // finished work.
    EXPECT_TRUE(fake->fakeSounds().played().isEmpty()) << "nothing is delivered before the call returns";
    EXPECT_TRUE(toastText().isEmpty());
    // Counts timer ticks that happen before the sound has played.
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (fake->fakeSounds().played().isEmpty())
            ++turns;
    });
    // A zero-interval timer fires on every pass of the event loop, so at least 3 ticks show the
    // loop was never blocked for the whole encode and write.
    ticker.start(0);
    ASSERT_TRUE(waitForDelivery());
    EXPECT_GE(turns, 3) << "the event loop kept turning while the picture was encoded and written";
    EXPECT_EQ(toastText(), QStringLiteral("Screenshot saved: ") + savedName());
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("/shots/") + savedName()));
}

TEST_F(ScreenCaptureTest, PngFilesHoldThePixelsExactly)
{
    // Straight (not premultiplied) ARGB keeps every channel exactly. All values stay within 0 to
    // 255, e.g. x * 7 reaches at most 36 * 7 = 252 and y * 13 at most 18 * 13 = 234.
    QImage translucent(37, 19, QImage::Format_ARGB32);
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, qRgba(x * 7, y * 13, (x * y) % 256, (x * 11 + y) % 256));
    for (const QImage& image : {sample(), translucent}) {
        const QByteArray png = PngEncoder::encode(image);
        ASSERT_TRUE(png.startsWith(kPngSignature));
        const QImage decoded = QImage::fromData(png, "PNG");
        // An opaque image must not gain an alpha channel, and a translucent one must not lose it.
        EXPECT_EQ(decoded.hasAlphaChannel(), image.hasAlphaChannel());
        // Converting back to the source format makes the comparison exact, including alpha.
        EXPECT_EQ(decoded.convertToFormat(image.format()), image);
    }
    // A null image encodes to no data at all, not to a PNG without pixels.
    EXPECT_TRUE(PngEncoder::encode(QImage()).isEmpty());
}

TEST_F(ScreenCaptureTest, CapturesAWholeDisplayAndLogsFailures)
{
    // The left half is red and the right half green, so the colour of the captured corner shows
    // which half was cut out.
    QImage desktop(3840, 1080, QImage::Format_RGB32);
    desktop.fill(Qt::red);
    QPainter(&desktop).fillRect(1920, 0, 1920, 1080, Qt::green);
    fake->fakeCapture().setDesktop(desktop);
    QScreen* right = QGuiApplication::screens().at(1);

    // {42} is the list of window ids the capture must leave out, handed straight to the grabber.
    const QImage image = ScreenCapture::captureDisplay(right, {42});
    ASSERT_EQ(image.size(), QSize(1920, 1080));
    // A green top-left pixel means the crop began at x = 1920, the right display's left edge.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.devicePixelRatio(), right->devicePixelRatio());
    ASSERT_EQ(fake->fakeCapture().requests().size(), 1);
    const FakeScreenGrabber::Request request = fake->fakeCapture().requests().front();
    EXPECT_EQ(request.rect, QRect(1920, 0, 1920, 1080));
    EXPECT_EQ(request.excluding, QList<quint64>{42});
    EXPECT_FALSE(request.excludingApp);

    fake->fakeCapture().setFailure(QStringLiteral("no Composite extension"));
    // gtest's internal stderr capture collects the log line written when the grabber fails.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ScreenCapture::captureDisplay(right, {}).isNull());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("screenshot error: no Composite extension"),
              std::string::npos);
}

TEST_F(ScreenCaptureTest, PixelatesARegionOfADisplayLater)
{
    QImage desktop(3840, 1080, QImage::Format_RGB32);
    desktop.fill(Qt::blue);
    fake->fakeCapture().setDesktop(desktop);
    // The service is a callable that takes a rectangle, a display id, a flag and a callback;
    // results arrive through the callback.
    const PixelatedRegion service = ScreenCapture::pixelatedRegionService();
    QScreen* right = QGuiApplication::screens().at(1);

    QList<QImage> results;
    const auto collect = [&](const QImage& image) { results.append(image); };
    // The rectangle is given y up, as the trailing comment says; the result is collected into
    // results.
    service(QRectF(2000, 100, 140, 70), Screens::displayID(right), true, collect); // y up
    // 0x5eed matches no display, which the null second result confirms.
    service(QRectF(10, 10, 50, 50), 0x5eed, false, collect);
    EXPECT_TRUE(results.isEmpty()) << "handed over later";
    // Both callbacks fire from the event loop, including the one for the unknown display.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }));

    ASSERT_EQ(fake->fakeCapture().requests().size(), 1) << "an unknown display is not captured";
    const FakeScreenGrabber::Request request = fake->fakeCapture().requests().front();
    // In y-up terms the rectangle's top lies at 100 + 70 = 170, which on a 1080-high y-down
    // desktop becomes 1080 - 170 = 910.
    EXPECT_EQ(request.rect, QRect(2000, 1080 - 170, 140, 70));
    // Unlike captureDisplay, this request leaves the application's own windows out.
    EXPECT_TRUE(request.excludingApp);
    EXPECT_EQ(results[0].size(), QSize(140, 70));
    EXPECT_EQ(results[0].pixel(70, 35), qRgb(0, 0, 255));
    // The unknown display still gets an answer, a null image.
    EXPECT_TRUE(results[1].isNull());
}

} // namespace
} // namespace scrivio
