#pragma once

#include "kit/base/FileStore.h"
#include "kit/base/Md5.h"
#include "kit/services/ImageLoader.h"
#include "tests/support/AppUiTest.h"
#include "tests/support/MainLoopWait.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

// A case whose picture requests wait until the case answers them.
class HeldPicturesTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        // Set OpenSSL up here, not first on a worker thread (the disk cache names files by digest),
        // whose error state the leak checker would find at exit.
        kit::Md5::hex("");
        kit::ImageLoader::shared().setFetch(
            [this](kit::HttpRequest request,
                std::function<void(const kit::HttpResult&)> done) -> kit::ImageLoader::CancelFetch {
                held.push_back({ std::move(request), std::move(done) });
                return {};
            });
    }

    static std::string redPicture()
    {
        const char* source = std::getenv("NV_SOURCE_DIR");
        return kit::FileStore::read(std::filesystem::path(source ? source : ".") / "tests/kit/ui/data/red-6x4.jpg")
            .bytes;
    }

    void answer(std::size_t index, const std::string& body)
    {
        kit::HttpResult result;
        result.response.status = 200;
        result.response.body = body;
        held[index].done(result);
    }

    struct Held {
        kit::HttpRequest request;
        std::function<void(const kit::HttpResult&)> done;
    };
    std::deque<Held> held;
};
