#pragma once

#include "platform/transfer/InetControl.h"
#include "tests/support/TestWait.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace InetTest {

using TestWait::pumpUntil;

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
