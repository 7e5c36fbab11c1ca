#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Sets an inode flag of a file or folder (append-only, immutable) for the length of a scope, as
// root can with chattr; the flag goes again at the end, so the test's folder can be removed.
// Where the file system or the user's rights refuse it, set() is false and the test skips.
class FileFlagScope
{
public:
    FileFlagScope(const QString &path, int flag)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
        , m_flag(flag)
    {
        int flags = 0;
        m_set = m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0
                && (flags |= m_flag, ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~FileFlagScope()
    {
        int flags = 0;
        if (m_set && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~m_flag;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileFlagScope(const FileFlagScope &) = delete;
    FileFlagScope &operator=(const FileFlagScope &) = delete;

    bool set() const { return m_set; }

private:
    int m_fd;
    int m_flag;
    bool m_set = false;
};
