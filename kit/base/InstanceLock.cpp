#include "kit/base/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kit {

std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& lockFile)
{
    std::error_code error;
    std::filesystem::create_directories(lockFile.parent_path(), error);
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return InstanceLock(fd);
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
