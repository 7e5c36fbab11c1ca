#include "core/cSharedSound.h"

#include "OpenWatch.h"
#include "PulseNullSink.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include <sys/stat.h>

namespace {
constexpr int silence = 50;      // the null sink passes samples through unchanged: silence is 0
constexpr int audible = 5000;    // every test tone peaks above it
constexpr int louder = 15000;    // the short tone (20000) peaks above it, the long one (10000) not
constexpr qint64 window = 4410;  // 0.1 s of frames
constexpr double bound = TestWait::boundMs / 1000.0;
// A stopped sound falls silent at once, so no load reaches this bound; the long tone plays far
// longer, so silence within it comes from the stop alone.
constexpr double stopBound = 120;
constexpr double longToneSeconds = 300;

// One sound server for the whole suite: the audio devices of a process are found once, so the
// server must exist before the first sound test asks for them and stay until the last.
class cSharedSoundTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { sink = new PulseNullSink; }
    static void TearDownTestSuite()
    {
        delete sink;
        sink = nullptr;
    }

    void SetUp() override
    {
        if (!sink->failure().isEmpty())
            GTEST_SKIP() << sink->failure().toStdString();
        ASSERT_TRUE(folder.isValid());
        recorder = std::make_unique<SinkRecorder>(*sink);
        ASSERT_TRUE(recorder->started()) << "parec records nothing";
    }

    void TearDown() override
    {
        sound.StopPlayingWAV();
        // The stopped players go with the test. Deleting the last player of a sound waits for
        // Qt's thread that reads sounds to end: a thread that ended after the application object
        // would leave its network access manager alive at exit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString waveFile(const QString &name, double seconds, int amplitude = 20000)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sineWave(seconds, 440, amplitude));
        return path;
    }

    static PulseNullSink *sink;
    QTemporaryDir folder;
    std::unique_ptr<SinkRecorder> recorder;
    cSharedSound sound;
};

PulseNullSink *cSharedSoundTest::sink = nullptr;

TEST_F(cSharedSoundTest, PlaysTheFileOnTheOutputDevice)
{
    EXPECT_EQ(sound.HasSound(), -1);
    EXPECT_LE(recorder->peakOfLast(window), silence);

    QString file = waveFile(QStringLiteral("tone.wav"), 0.5);
    const QString given = file;
    sound.PlayWav(file);
    EXPECT_EQ(file, given);
    EXPECT_TRUE(recorder->waitForLevel(true, audible, window, bound)) << "the recording stays silent";
    // A half-second tone ends by itself.
    EXPECT_TRUE(recorder->waitForLevel(false, silence, window, bound));
}

TEST_F(cSharedSoundTest, StopAndEveryNewPlayEndTheSoundThatPlays)
{
    QString longTone = waveFile(QStringLiteral("long.wav"), longToneSeconds, 10000);
    QString missing = folder.filePath(QStringLiteral("missing.wav"));
    QString shortTone = waveFile(QStringLiteral("short.wav"), 0.3);

    sound.PlayWav(longTone);
    ASSERT_TRUE(recorder->waitForLevel(true, audible, window, bound));
    EXPECT_EQ(sound.StopPlayingWAV(), 0);
    EXPECT_TRUE(recorder->waitForLevel(false, silence, window, stopBound)) << "the stopped sound goes on";

    // A missing file only beeps, but first stops what plays.
    sound.PlayWav(longTone);
    ASSERT_TRUE(recorder->waitForLevel(true, audible, window, bound));
    sound.PlayWav(missing);
    EXPECT_TRUE(recorder->waitForLevel(false, silence, window, stopBound));

    // A new sound replaces the long one; once it is over, nothing plays.
    sound.PlayWav(longTone);
    ASSERT_TRUE(recorder->waitForLevel(true, audible, window, bound));
    cSharedSound other;
    other.PlayWav(shortTone);
    EXPECT_TRUE(recorder->waitForLevel(true, louder, window, bound)) << "the new sound does not play";
    EXPECT_TRUE(recorder->waitForLevel(false, silence, window, stopBound)) << "the replaced sound goes on";
}

// The player opens its file in the background, and the open of a FIFO would wait there for a
// writer, holding every later sound and the end of the program, which waits for the player. A
// FIFO is never handed over: it plays nothing, and the next sound plays.
TEST_F(cSharedSoundTest, APipeIsNeverOpenedAndTheNextSoundPlays)
{
    const QString fifo = folder.filePath(QStringLiteral("pipe.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString pipe = fifo;
    QString tone = waveFile(QStringLiteral("tone.wav"), 0.5);
    const OpenWatch watch(fifo);
    sound.PlayWav(pipe);
    sound.PlayWav(tone);
    EXPECT_TRUE(recorder->waitForLevel(true, audible, window, 10)) << "the sound after the pipe stays silent";
    EXPECT_FALSE(watch.opened());
}

// Without a sound server there is no output device. The answer is taken in a fresh process,
// since a process finds its devices only once.
TEST(cSharedSoundNoDevice, HasSoundIsFalse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir nowhere;
            qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath(QStringLiteral("none"))).toLocal8Bit());
            cSharedSound sound;
            const bool answer = sound.HasSound();
            std::_Exit(answer ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}
}
