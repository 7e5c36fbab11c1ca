#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

// Tells whether anything opened a file (a FIFO, say) while the watch was on, and how often.
class OpenWatch
{
public:
    explicit OpenWatch(const QString &path) : m_watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(::inotify_add_watch(m_watch, QFile::encodeName(path).constData(), IN_OPEN), 0);
    }
    ~OpenWatch() { ::close(m_watch); }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool opened() const { return opens() > 0; }
    // How often, since the last look.
    int opens() const
    {
        alignas(struct inotify_event) char events[4096];
        int count = 0;
        for (ssize_t got; (got = ::read(m_watch, events, sizeof events)) > 0;)
            count += int(got / ssize_t(sizeof(struct inotify_event)));
        return count;
    }

private:
    int m_watch;
};
