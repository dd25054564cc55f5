// Another process with a store of the same record file, for the store's tests:
//   append FILE FROM COUNT   appends records with the ids FROM .. FROM+COUNT-1, one change each, and
//                            writes them before it ends; prints each id once its change is applied.
#include "kit/base/RunLoop.h"
#include "src/store/RecordStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool readNumber(const char* text, long& number)
{
    char* end = nullptr;
    number = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    long from = 0;
    long count = 0;
    if (argc != 5 || std::string(argv[1]) != "append" || !readNumber(argv[3], from) || !readNumber(argv[4], count))
        return 2;
    RecordStore& store = RecordStore::at(argv[2]);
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
