#pragma once

#include "platform/transfer/InetControl.h"
#include "platform/runtime/VbError.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// A transfer control that does what the test says: it records every Execute and Cancel, posts
// the states the test asks for, hands out the chunks the test queued and raises the errors the
// test planted.
class ScriptedInetControl final : public InetControl
{
public:
    using InetControl::InetControl;

    // Installs a factory that creates scripted controls; `latest` is the one created last.
    static void install();
    static ScriptedInetControl *latest;

    void Execute(const QString &url, const QString &operation, const QString &localPath = {}) override
    {
        executed.append(url + QLatin1Char('|') + operation + (localPath.isEmpty() ? QString() : QLatin1Char('|') + localPath));
        if (executeError)
            throw *executeError;
        running = true;
        if (onExecute)
            onExecute();
    }
    QByteArray GetChunk(int size) override
    {
        if (onChunk)
            onChunk();
        if (chunkError && chunks.isEmpty())
            throw *chunkError;
        return chunks.isEmpty() ? QByteArray() : chunks.takeFirst().left(size);
    }
    QString GetHeader(const QString &name) const override { return headers.value(name.toLower()); }
    int ResponseCode() const override { return responseCode; }
    QString ResponseInfo() const override { return responseInfo; }
    bool StillExecuting() const override { return running; }
    void Cancel() override
    {
        ++cancels;
        running = false;
        dropPostedStates();
    }

    void post(const QList<int> &states)
    {
        for (const int state : states)
            postState(state);
    }

    std::function<void()> onExecute;
    std::function<void()> onChunk;
    QStringList executed;
    int cancels = 0;
    bool running = false;
    QList<QByteArray> chunks;
    QHash<QString, QString> headers;   // lower-case names
    int responseCode = 200;
    QString responseInfo;
    std::optional<VbError> executeError;
    std::optional<VbError> chunkError;
};
