#include "CatalogueTest.h"

#include "kit/base/Md5.h"
#include "kit/services/ImageLoader.h"
#include "kit/services/RefreshControl.h"
#include "kit/ui/AutomationDriver.h"
#include "src/browse/ClassDetailsViewController.h"
#include "src/browse/KSBRecommendCollectionCell.h"
#include "src/widgets/UIImageViewKSB.h"

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace {

// The category grid's posters as they come over a slow network: each request waits until the case
// answers it, with a picture of one colour of its own for each address, which the image loader
// then decodes on its worker threads and hands to the main thread.
class PosterArrivalTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // OpenSSL set up here, not first on a worker thread (the disk cache names files by digest).
        kit::Md5::hex("");
        kit::ImageLoader::shared().setFetch(
            [this](kit::HttpRequest request,
                std::function<void(const kit::HttpResult&)> done) -> kit::ImageLoader::CancelFetch {
                auto asked = std::make_shared<Request>(Request { request.url, std::move(done) });
                held.push_back(asked);
                return [asked] { asked->cancelled = true; };
            });
    }

    struct Request {
        std::string url;
        std::function<void(const kit::HttpResult&)> done;
        bool cancelled { false };
    };

    // Answers every request still wanted with its address's picture.
    void answerAll()
    {
        auto waiting = std::move(held);
        held.clear();
        for (const auto& request : waiting) {
            if (request->cancelled)
                continue;
            kit::HttpResult result;
            result.response.status = 200;
            result.response.body = pictureFor(request->url);
            request->done(result);
        }
    }

    // Each address's own colour, opaque.
    static std::uint32_t colourOf(const std::string& url)
    {
        const std::string digest = kit::Md5::hex(url);
        return 0xff000000u | static_cast<std::uint32_t>(std::stoul(digest.substr(0, 6), nullptr, 16));
    }

    // A 60 × 84 PNG of the address's colour.
    static std::string pictureFor(const std::string& url)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 84);
        cairo_t* cairo = cairo_create(surface);
        const std::uint32_t colour = colourOf(url);
        cairo_set_source_rgb(cairo, ((colour >> 16) & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0,
            (colour & 0xff) / 255.0);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        std::string png;
        cairo_surface_write_to_png_stream(
            surface,
            [](void* closure, const unsigned char* data, unsigned int length) {
                static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
                return CAIRO_STATUS_SUCCESS;
            },
            &png);
        cairo_surface_destroy(surface);
        return png;
    }

    // The colour in the middle of a picture.
    static std::uint32_t middleOf(const kit::Image& picture)
    {
        cairo_surface_t* surface = picture.surface();
        cairo_surface_flush(surface);
        const int x = cairo_image_surface_get_width(surface) / 2, y = cairo_image_surface_get_height(surface) / 2;
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }

    // The category's grid with three pages of posters in it.
    std::shared_ptr<ClassDetailsViewController> openGridOfThirty()
    {
        auto page = std::make_shared<ClassDetailsViewController>();
        page->setTitile("电影");
        page->setId(kit::Value(1));
        m_navigation = showInNavigation(page);
        for (std::int64_t next = 2; next <= 4; ++next) {
            if (next > 2)
                page->refreshFooter()->beginRefreshing();
            EXPECT_TRUE(waitFor([&] {
                return page->pagenumber() == next && page->refreshHeader() && !page->refreshHeader()->isRefreshing()
                    && !page->refreshFooter()->isRefreshing();
            }));
            loop().advance(1);
        }
        return page;
    }

    struct Shown {
        int posters { 0 };
        int placeholders { 0 };
    };

    // What the cells on screen show; each poster must be its own video's.
    static Shown checkCells(const ClassDetailsViewController& page, const std::string& when)
    {
        Shown shown;
        const auto& grid = page.collectionview();
        for (const auto& cell : grid->visibleCells()) {
            const auto item = static_cast<std::size_t>(grid->indexPathForCell(*cell)->item());
            const auto& tile = std::static_pointer_cast<KSBRecommendCollectionCell>(cell)->collectionView();
            const kit::Image& poster = tile->imageView()->image();
            if (poster.name() == KSBViewMovie::kPlaceholder) {
                ++shown.placeholders;
                continue;
            }
            ++shown.posters;
            const std::string url = UIImageViewKSB::pictureURL(page.dataAry()[item]["Picture"]).value_or("");
            EXPECT_EQ(middleOf(poster), colourOf(url)) << "item " << item << " " << when;
        }
        return shown;
    }

    std::deque<std::shared_ptr<Request>> held;
    std::shared_ptr<kit::NavigationController> m_navigation;
};

// A wheel spun fast, two notches a frame, down the grid and back, while posters come in: some
// for cells that have since been reused for another video, which keep their own; every poster
// is decoded off the main thread, and once the wheel stops each cell on screen shows its own.
TEST_F(PosterArrivalTest, PostersDecodedOffTheMainThreadLandInTheirOwnCellsAfterAFastWheel)
{
    startServer();
    auto page = openGridOfThirty();
    ASSERT_EQ(page->dataAry().size(), 30u);
    const auto& grid = page->collectionview();
    const kit::Rect area = grid->convertRectTo(grid->bounds(), nullptr);
    kit::AutomationDriver driver;

    for (int step = 1; step <= 24; ++step) {
        // The answers to the requests of the cells on screen, decoded while the wheel turns on.
        if (step % 3 == 0)
            answerAll();
        // Half way, the wheel waits for a poster to land, then turns back over cells whose
        // posters are still being decoded.
        if (step == 13) {
            ASSERT_TRUE(waitFor([&] {
                answerAll();
                loop().advance(0.001);
                return checkCells(*page, "half way").posters > 0;
            })) << "a poster came in while the wheel turned";
        }
        const double notch = step <= 12 ? 40 : -40;
        driver.scrollWheel({ area.midX(), area.midY() }, { 0, notch });
        driver.scrollWheel({ area.midX(), area.midY() }, { 0, notch });
        ASSERT_TRUE(driver.advance(1.0 / 60));
        checkCells(*page, "at step " + std::to_string(step));
    }

    answerAll();
    ASSERT_TRUE(waitFor([&] {
        loop().advance(0.01);
        return checkCells(*page, "while the last posters come in").placeholders == 0;
    })) << "every cell on screen shows its poster once the wheel stops";
    EXPECT_GT(checkCells(*page, "at the end").posters, 0);
}

} // namespace
