// Another process with a store of the same record file, for the store's tests:
//   append FILE FROM COUNT   appends records with the ids FROM .. FROM+COUNT-1, one change each, and
//                            writes them before it ends; prints each id once its change is applied.
#include "kit/base/RunLoop.h"
#include "src/store/RecordStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5 || std::string(argv[1]) != "append")
        return 2;
    RecordStore& store = RecordStore::at(argv[2]);
    const long from = std::atol(argv[3]);
    const long count = std::atol(argv[4]);
    for (long id = from; id < from + count; ++id) {
        store.change({ .edit = [id](RecordList& records) {
            records.push_back(kit::Value(kit::Dictionary { { "Id", kit::Value(id) } }));
            return true;
        } });
        kit::RunLoop::main().runPending(); // a pass of the main loop, as the app's
        std::printf("%ld\n", id);
        std::fflush(stdout);
    }
    store.waitIdle();
    return 0;
}
