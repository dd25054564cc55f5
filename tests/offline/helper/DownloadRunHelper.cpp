// A run of the download side alone: posts one episode to the download manager and downloads it, in
// the home folder given, on Wi-Fi. A process for tests to kill mid-transfer.
// Usage: nv_offline_download_helper HOME ID URL
#include "kit/base/RunLoop.h"
#include "kit/net/ReachabilityMonitor.h"
#include "src/offline/DownLoadManage.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    ::setenv("NURRIVIDEO_HOME", argv[1], 1);
    kit::RunLoop::main().bindToCurrentThread();
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::WiFi);
    kit::Value record { kit::Dictionary {} };
    record.set("Id", std::stoll(argv[2]));
    record.set("movieId", "m1");
    record.set("URLString", argv[3]);
    DownLoadManage::DefaultManage().addToCurrentLoadListByDic(record);
    kit::RunLoop::main().run();
    return 0;
}
