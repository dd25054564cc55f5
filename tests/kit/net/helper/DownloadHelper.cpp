// Downloads one file with the FileDownloader and exits: a process for tests to kill mid-transfer.
// Usage: kit_net_download_helper URL DESTINATION PARTIAL
#include "kit/base/RunLoop.h"
#include "kit/net/FileDownloader.h"

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    kit::RunLoop::main().bindToCurrentThread();
    int status = 1;
    auto downloader = kit::FileDownloader::create();
    downloader->onFinished = [&](kit::DownloadTransfer&) {
        status = 0;
        kit::RunLoop::main().quit();
    };
    downloader->onFailed = [](kit::DownloadTransfer&, const kit::HttpError&) { kit::RunLoop::main().quit(); };
    downloader->enqueue({ argv[1], argv[2], argv[3], {} });
    kit::RunLoop::main().run();
    return status;
}
