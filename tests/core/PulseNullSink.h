#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private PulseAudio server with one null sink, for tests that must hear what the program
// plays. The server runs from a folder of its own; PULSE_SERVER of this process points at it, so
// it must be started before anything in the process asks for audio devices.
class PulseNullSink
{
public:
    PulseNullSink();
    ~PulseNullSink();

    // Empty when the server runs, else why it could not start.
    const QString &failure() const { return m_failure; }
    QString serverAddress() const;
    QString monitorName() const { return QStringLiteral("zarnote_null.monitor"); }

private:
    QTemporaryDir m_folder;
    QProcess m_server;
    QString m_failure;
};

// Records the sink's monitor with parec: 16-bit stereo at 44100 Hz.
class SinkRecorder
{
public:
    explicit SinkRecorder(const PulseNullSink &sink);
    ~SinkRecorder();

    bool started() const { return m_started; }
    // Pumps the event loop until `frames` more frames arrived (bounded wait); false when none came.
    bool recordFrames(qint64 frames);
    // Pumps until the largest sample of the last `frames` frames is above (loud) or at most
    // (quiet) `threshold`; false when that does not happen within `seconds`.
    bool waitForLevel(bool loud, int threshold, qint64 frames, double seconds);
    int peakOfLast(qint64 frames) const;

private:
    void takeOutput();

    QProcess m_parec;
    QByteArray m_samples;
    bool m_started = false;
};

// A mono 16-bit PCM wave file of a sine tone.
QByteArray sineWave(double seconds, int frequency = 440, int amplitude = 20000);
