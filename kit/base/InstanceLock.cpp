/*
 * Takes a non-blocking exclusive flock on a lock file. On success it hands the open descriptor to
 * an InstanceLock, whose destructor closes it and so drops the lock. A moved-from object holds no
 * descriptor and closes nothing.
 */
#include "kit/base/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kit {

InstanceLock::Attempt InstanceLock::acquire(const std::filesystem::path& lockFile)
{
    std::error_code error;
    std::filesystem::create_directories(lockFile.parent_path(), error);
    // O_NOFOLLOW refuses a symbolic link at the lock file's path.
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return { Outcome::Unusable, std::nullopt, errno };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only a lock someone holds is another copy; a file system that takes no locks is unusable.
        const int failure = errno;
        ::close(fd);
        if (failure == EWOULDBLOCK)
            return { Outcome::HeldElsewhere, std::nullopt, 0 };
        return { Outcome::Unusable, std::nullopt, failure };
    }
    return { Outcome::Acquired, InstanceLock(fd), 0 };
}

InstanceLock::InstanceLock(int fd)
    : m_descriptor(std::make_unique<Descriptor>(Descriptor { fd }))
{
}

InstanceLock::~InstanceLock()
{
    if (m_descriptor)
        ::close(m_descriptor->fd);
}

} // namespace kit
