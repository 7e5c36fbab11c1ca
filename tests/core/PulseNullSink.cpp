/*
 * Starts a private PulseAudio server with a null sink for audio tests, records what reaches that
 * sink, and builds mono WAV tones to play into it. PulseNullSink launches the server with its
 * files kept in a temporary folder and waits until it answers. It then points PULSE_SERVER at it
 * for the whole process; m_failure holds the reason when it could not. SinkRecorder runs parec on
 * the sink's monitor as raw 16-bit stereo at 44100 Hz into m_samples, and waitForLevel compares
 * the peak of the newest frames with a threshold.
 */
#include "PulseNullSink.h"

#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>
#include <cstdlib>

namespace {
// Two 16-bit channels make a frame of 4 bytes, so 0.1 s at 44100 Hz is 4410 frames, or 17640
// bytes.
constexpr int bytesPerFrame = 4;   // s16le, two channels
constexpr int sampleRate = 44100;

// A zero exit of pactl info within the bound shows the server accepts clients, which the socket
// file's presence alone does not.
bool serverAnswers(const QString &address)
{
    QProcess info;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address);
    info.setProcessEnvironment(env);
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return info.waitForFinished(TestWait::boundMs) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}

// Writes the low `size` bytes of value, least significant first: appendLe(b, 16, 2) appends 0x10
// then 0x00.
void appendLe(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}
}

PulseNullSink::PulseNullSink()
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        m_failure = QStringLiteral("pulseaudio, parec or pactl is not installed");
        return;
    }
    if (!m_folder.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return;
    }
    // The server keeps its runtime files, cookie and state inside the private folder, so several
    // test programs can run at once and none touches a user's own sound server.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_folder.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_folder.filePath(QStringLiteral("pulse")));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), m_folder.filePath(QStringLiteral("state")));
    env.remove(QStringLiteral("PULSE_SERVER"));
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // --exit-idle-time=-1 keeps the server up while no client is connected. -n skips the default
    // script, so only the two modules loaded here exist.
    m_server.start(pulseaudio, {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
                                QStringLiteral("--load=module-null-sink sink_name=zarnote_null"),
                                QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=")
                                    + m_folder.filePath(QStringLiteral("native"))});
    if (!m_server.waitForStarted(TestWait::boundMs)) {
        m_failure = QStringLiteral("pulseaudio does not start: ") + m_server.errorString();
        return;
    }
    const QDeadlineTimer deadline(TestWait::boundMs);
    // Loops until the socket file exists and pactl gets an answer. A server that exits early is
    // reported with its merged output.
    while (!deadline.hasExpired()) {
        if (m_server.state() != QProcess::Running) {
            m_failure = QStringLiteral("pulseaudio ended: ") + QString::fromLocal8Bit(m_server.readAll());
            return;
        }
        if (QFileInfo::exists(m_folder.filePath(QStringLiteral("native"))) && serverAnswers(serverAddress())) {
            // Set for this process, so audio code started later in the tests reaches this server.
            qputenv("PULSE_SERVER", serverAddress().toLocal8Bit());
            return;
        }
        // Also paces the tries, pausing up to 100 ms between them.
        m_server.waitForReadyRead(100);
    }
    m_failure = QStringLiteral("pulseaudio does not answer: ") + QString::fromLocal8Bit(m_server.readAll());
}

PulseNullSink::~PulseNullSink()
{
    // terminate lets the server shut down on its own; kill follows only after 5 seconds without an
    // exit.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(TestWait::boundMs);
    }
}

QString PulseNullSink::serverAddress() const
{
    return QStringLiteral("unix:") + m_folder.filePath(QStringLiteral("native"));
}

SinkRecorder::SinkRecorder(const PulseNullSink &sink)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), sink.serverAddress());
    m_parec.setProcessEnvironment(env);
    m_parec.start(QStringLiteral("parec"), {QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"),
                                           QStringLiteral("--format=s16le"), QStringLiteral("--channels=2"),
                                           QStringLiteral("--rate=44100"), QStringLiteral("-d"), sink.monitorName()});
    // The monitor delivers frames all the time, silence included: the first ones show that
    // the recording runs.
    m_started = m_parec.waitForStarted(TestWait::boundMs) && recordFrames(sampleRate / 10);
}

SinkRecorder::~SinkRecorder()
{
    m_parec.kill();
    m_parec.waitForFinished(TestWait::boundMs);
}

void SinkRecorder::takeOutput()
{
    m_samples.append(m_parec.readAllStandardOutput());
}

bool SinkRecorder::recordFrames(qint64 frames)
{
    // The target counts from what is already held, so each call waits for that many frames beyond
    // the previous ones.
    const qint64 target = m_samples.size() + frames * bytesPerFrame;
    const QDeadlineTimer deadline(TestWait::boundMs);
    while (m_samples.size() < target && m_parec.state() == QProcess::Running && !deadline.hasExpired()) {
        // Events are processed so the rest of the test keeps running while the recorder waits.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        m_parec.waitForReadyRead(10);
        takeOutput();
    }
    return m_samples.size() >= target;
}

bool SinkRecorder::waitForLevel(bool loud, int threshold, qint64 frames, double seconds)
{
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!deadline.hasExpired()) {
        // Records about 20 ms (882 frames) a round and then looks at the newest frames. A round
        // that gets nothing still loops until the deadline.
        recordFrames(sampleRate / 50);
        if (m_samples.size() >= frames * bytesPerFrame) {
            const int peak = peakOfLast(frames);
            if (loud ? peak > threshold : peak <= threshold)
                return true;
        }
    }
    return false;
}

int SinkRecorder::peakOfLast(qint64 frames) const
{
    // Only whole frames count: with 10 bytes held, 8 are used, and asking for more frames than are
    // held is cut to those held.
    const qint64 bytes = qMin<qint64>(frames * bytesPerFrame, m_samples.size() / bytesPerFrame * bytesPerFrame);
    const char *end = m_samples.constData() + m_samples.size() / bytesPerFrame * bytesPerFrame;
    int peak = 0;
    // Steps over each 16-bit sample, left and right alike, so the peak is the louder of the two
    // channels.
    for (const char *p = end - bytes; p < end; p += 2)
        peak = qMax(peak, std::abs(int(qFromLittleEndian<qint16>(p))));
    return peak;
}

QByteArray sineWave(double seconds, int frequency, int amplitude)
{
    // 1.5 s gives 66150 frames: one second repeated once, plus the first 22050 samples of another.
    const quint32 frames = quint32(seconds * sampleRate);
    // A second of a tone of whole hertz holds whole periods: a longer tone repeats it.
    QByteArray second;
    for (int i = 0; i < sampleRate; ++i)
        appendLe(second, quint16(qint16(amplitude * std::sin(2 * M_PI * frequency * i / sampleRate))), 2);
    QByteArray wave("RIFF");
    // The RIFF size counts everything after this field: 36 header bytes plus 2 bytes for each mono
    // sample.
    appendLe(wave, 36 + frames * 2, 4);
    wave.append("WAVEfmt ");
    appendLe(wave, 16, 4);
    appendLe(wave, 1, 2);              // PCM
    appendLe(wave, 1, 2);              // mono
    appendLe(wave, sampleRate, 4);
    appendLe(wave, sampleRate * 2, 4); // bytes a second
    appendLe(wave, 2, 2);              // bytes a frame
    appendLe(wave, 16, 2);             // bits a sample
    wave.append("data");
    appendLe(wave, frames * 2, 4);
    // second.left takes bytes, so the leftover frame count is doubled.
    return wave + second.repeated(frames / sampleRate) + second.left(frames % sampleRate * 2);
}
