#pragma once

#include "platform/transfer/InetControl.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>

namespace InetTest {

// Pumps the event loop until done() holds; false when it still does not after a generous guard
// (a test must never hang on a server that went away).
inline bool pumpUntil(const std::function<bool()> &done, int guardMs = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Bytes whose 1024-byte chunks begin and end with blanks, hold a 0 byte, and split multi-byte
// UTF-8 characters across chunk edges: whatever is done chunk by chunk shows here.
inline QByteArray bytesAcrossChunkEdges(int size)
{
    QByteArray bytes;
    const QByteArray word = QStringLiteral("Grüße ").toUtf8();
    while (bytes.size() < size)
        bytes += word;
    bytes.truncate(size);
    for (int edge = 1024; edge + 1 < size; edge += 1024) {
        bytes[edge - 1] = ' ';
        bytes[edge] = ' ';
    }
    return bytes;
}

// Records the states of a control in the order they are delivered.
struct StateRecorder {
    explicit StateRecorder(InetControl &control)
    {
        QObject::connect(&control, &InetControl::StateChanged, &context, [this](int state) { states.append(state); });
    }
    bool saw(int state) const { return states.contains(state); }
    QObject context;
    QList<int> states;
};

}
