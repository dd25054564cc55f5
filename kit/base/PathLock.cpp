#include "kit/base/PathLock.h"

#include "kit/base/NeverDestroyed.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kit {

namespace {

struct Entry {
    std::recursive_mutex mutex;
    int holders { 0 }; // threads holding or waiting; the entry goes when it reaches 0
    // Guarded by `mutex`: how deep its owner holds it, and the lock file it holds meanwhile.
    int depth { 0 };
    int lockFile { -1 };
};

// Another process's lock on the same file: one flock for the outermost hold of this process. The
// folder is made first: a holder that skipped the flock because the folder was missing could write
// beside one that took it a moment later, once the folder was there.
int lockAcrossProcesses(const std::filesystem::path& lockFile)
{
    std::error_code ignored;
    std::filesystem::create_directories(lockFile.parent_path(), ignored);
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

// The process-wide table of path locks. Entries live only while someone uses them, so the table
// stays as small as the number of files being worked on.
class Registry {
public:
    static Registry& shared()
    {
        // A background write may still hold a lock while the process ends.
        static NeverDestroyed<Registry> registry;
        return *registry;
    }

    Entry& acquire(const std::string& key)
    {
        std::lock_guard guard(m_mutex);
        auto& slot = m_entries[key];
        if (!slot)
            slot = std::make_unique<Entry>();
        ++slot->holders;
        return *slot;
    }

    void release(const std::string& key)
    {
        std::lock_guard guard(m_mutex);
        auto it = m_entries.find(key);
        if (it != m_entries.end() && --it->second->holders == 0)
            m_entries.erase(it);
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::unique_ptr<Entry>> m_entries;
};

// The file may not exist yet, so only the existing part of the path is resolved.
std::string canonicalKey(const std::filesystem::path& path)
{
    std::error_code error;
    auto canonical = std::filesystem::weakly_canonical(path, error);
    if (error)
        canonical = std::filesystem::absolute(path, error).lexically_normal();
    return canonical.string();
}

} // namespace

struct PathLock::Impl {
    std::string key;
    Entry* entry { nullptr };
};

std::filesystem::path PathLock::lockFilePath(const std::filesystem::path& path)
{
    // Appended, not "." + name: GCC 12 takes the insert at the front for an overlapping copy.
    return path.parent_path() / std::string(".").append(path.filename().string()).append(".lock");
}

PathLock::PathLock(const std::filesystem::path& path)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->key = canonicalKey(path);
    Entry& entry = Registry::shared().acquire(m_impl->key);
    m_impl->entry = &entry;
    entry.mutex.lock();
    if (entry.depth++ == 0)
        entry.lockFile = lockAcrossProcesses(lockFilePath(m_impl->key));
}

PathLock::~PathLock()
{
    Entry& entry = *m_impl->entry;
    if (--entry.depth == 0 && entry.lockFile >= 0) {
        ::close(entry.lockFile); // closing the only descriptor releases the flock
        entry.lockFile = -1;
    }
    entry.mutex.unlock();
    Registry::shared().release(m_impl->key);
}

} // namespace kit
