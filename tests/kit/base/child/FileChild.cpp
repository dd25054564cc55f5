// A second process for the file tests: what another copy of the app, or a tool sharing its home,
// does to the same files.
//
//   file-child append FILE TAG COUNT     COUNT locked read-change-writes, each adding "TAG-i\n"
//   file-child hold-instance LOCK MARKER takes the instance lock, writes MARKER, waits to be killed
//   file-child try-instance LOCK         exit 0 when the instance lock is free, 3 when it is held
#include "kit/base/FileStore.h"
#include "kit/base/InstanceLock.h"
#include "kit/base/PathLock.h"

#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const std::string role = argc > 1 ? argv[1] : "";
    if (role == "append" && argc == 5) {
        const std::filesystem::path file = argv[2];
        const int count = std::stoi(argv[4]);
        for (int i = 0; i < count; ++i) {
            kit::PathLock lock(file);
            auto bytes = kit::FileStore::read(file).bytes;
            bytes += std::string(argv[3]) + "-" + std::to_string(i) + "\n";
            if (!kit::FileStore::writeAtomically(file, bytes))
                return 1;
        }
        return 0;
    }
    if (role == "hold-instance" && argc == 4) {
        auto attempt = kit::InstanceLock::acquire(argv[2]);
        if (!attempt.lock || !kit::FileStore::writeAtomically(argv[3], "held"))
            return 3;
        for (;;)
            ::pause();
    }
    if (role == "try-instance" && argc == 3)
        return kit::InstanceLock::acquire(argv[2]).outcome == kit::InstanceLock::Outcome::Acquired ? 0 : 3;
    return 2;
}
