/*
 * Tests the app's base page, KSBBaseViewController, inside AppUiTest's window, whose manual clock
 * loop() advances by hand. The cases cover how a page comes on screen, the portrait and landscape
 * switches through hengping and shuping, stacked loading indicators and toast timing. They also
 * check the Wi-Fi-only flag kept in UserDefaults and the static text and JSON helpers. The helper
 * cases use plain TEST, since they need no window or clock.
 */
#include "kit/ui/Application.h"
#include "src/widgets/KSBBaseViewController.h"

#include "kit/base/UserDefaults.h"
#include "kit/ui/Device.h"
#include "kit/ui/LoadingHud.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Toast.h"
#include "tests/support/AppUiTest.h"

using namespace kit;

namespace {

// A page that plays full screen: it lets the interface follow the device.
class FullScreenPage : public KSBBaseViewController {
public:
    // Unlike the plain page, this one allows rotation, so hengping can turn it to landscape; the
    // portrait test below depends on the plain page refusing.
    bool shouldAutorotate() const override { return true; }
    OrientationMask supportedInterfaceOrientations() const override { return OrientationMask::AllButUpsideDown; }
};

} // namespace

using BasePageTest = AppUiTest;

TEST_F(BasePageTest, ComesOnScreenWhiteWithTheLightStatusBar)
{
    auto page = std::make_shared<KSBBaseViewController>();
    window->setRootViewController(page);
    EXPECT_EQ(page->view()->backgroundColor(), Color::whiteColor());
    page->beginAppearanceTransition(true, false);
    page->endAppearanceTransition();
    EXPECT_EQ(Application::shared().statusBarStyle(), Application::StatusBarStyle::LightContent);
}

TEST_F(BasePageTest, StaysInPortraitWhenTheDeviceTurnsOrIsForced)
{
    auto page = std::make_shared<KSBBaseViewController>();
    window->setRootViewController(NavigationController::make(page));
    // The device is already turned, so the check shows that neither the device nor hengping moves
    // a page that refuses rotation.
    Device::current().setOrientation(DeviceOrientation::LandscapeRight);
    page->hengping();
    EXPECT_EQ(Application::shared().interfaceOrientation(), InterfaceOrientation::Portrait);
    EXPECT_EQ(Screen::main().bounds().size, Screen::kPortraitSize);
}

TEST_F(BasePageTest, ForcesLandscapeWithTheHomeButtonRightAndBackToPortrait)
{
    auto navigation = NavigationController::make(std::make_shared<KSBBaseViewController>());
    window->setRootViewController(navigation);
    auto page = std::make_shared<FullScreenPage>();
    navigation->pushViewController(page, false);
    page->hengping();
    // The device and the interface are expected to report opposite landscape names for the same
    // turn.
    EXPECT_EQ(Device::current().orientation(), DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(Application::shared().interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(Screen::main().bounds().size, (Size { 568, 320 }));
    page->shuping();
    EXPECT_EQ(Application::shared().interfaceOrientation(), InterfaceOrientation::Portrait);
}

TEST_F(BasePageTest, LoadingIndicatorsStackOverTheWholePage)
{
    auto page = std::make_shared<KSBBaseViewController>();
    window->setRootViewController(page);
    auto& view = *page->view();
    // Hiding with nothing shown must do nothing, so the two shows that follow leave exactly two
    // indicators.
    page->hiddenLoading();
    page->showLoading();
    page->showLoading();
    auto shown = LoadingHud::indicatorsOn(view);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->frame(), view.bounds());
    EXPECT_EQ(view.subviews().back(), shown[1]) << "the newest on top";

    // Hiding takes off the newest indicator first, leaving shown[0].
    page->hiddenLoading();
    ASSERT_EQ(LoadingHud::indicatorsOn(view).size(), 1u);
    EXPECT_EQ(LoadingHud::indicatorsOn(view)[0], shown[0]) << "the most recent goes first";
    page->hiddenLoading();
    // The second of these two hides finds nothing left to hide and must be harmless.
    page->hiddenLoading();
    // The last indicator fades out rather than vanishing, so the clock must pass its fade before
    // the view is empty.
    loop().advance(1);
    EXPECT_TRUE(LoadingHud::indicatorsOn(view).empty());
    EXPECT_EQ(shown[0]->superview(), nullptr) << "gone once faded out";
}

TEST_F(BasePageTest, ToastsStayOneSecondPlusSixHundredthsPerUnit)
{
    struct Case {
        bool success;
        std::string text;
        double seconds;
    };
    // Each time is 1 s plus 0.06 s per UTF-16 unit: "" gives 1.0; ten digits give 1.6; four CJK
    // characters give 1.24; "网络😀" is 2 + 2 units, so also 1.24.
    const Case cases[] = {
        { true, "", 1.0 }, { false, "0123456789", 1.6 }, { true, "请求成功", 1.24 },
        { false, "网络😀", 1.24 }, // the face is two UTF-16 units
    };
    auto toast = Toast::shared();
    for (const auto& c : cases) {
        c.success ? KSBBaseViewController::showSuccess(c.text) : KSBBaseViewController::showError(c.text);
        EXPECT_EQ(toast->superview(), window) << "over everything in the window";
        EXPECT_EQ(window->subviews().back(), toast);
        EXPECT_EQ(toast->isSuccess(), c.success);
        EXPECT_EQ(toast->text(), c.text);
        // The toast must still show 1 ms before its time and be gone right at it, which pins the
        // duration exactly.
        loop().advance(c.seconds - 0.001);
        EXPECT_TRUE(toast->isShowing()) << c.text;
        loop().advance(0.001);
        EXPECT_FALSE(toast->isShowing()) << c.text;
        // This extra second keeps each case's toast from overlapping the next one.
        loop().advance(1);
    }
}

// "请求失败" alone would last 1.24 s, ending 0.24 s after the replacement. "好" is one unit, so 1.06 s,
// and its showing at 1.05 proves the clock restarted.
TEST_F(BasePageTest, ANewToastReplacesTheOneOnScreenAndStartsTheTimeAgain)
{
    KSBBaseViewController::showError("请求失败");
    loop().advance(1);
    KSBBaseViewController::showSuccess("好");
    auto toast = Toast::shared();
    EXPECT_TRUE(toast->isSuccess());
    EXPECT_EQ(toast->text(), "好");
    loop().advance(1.05);
    EXPECT_TRUE(toast->isShowing());
    loop().advance(0.01);
    EXPECT_FALSE(toast->isShowing());
}

TEST_F(BasePageTest, WiFiOnlyIsOnAtFirstAndStoredSo)
{
    // With nothing stored in the fresh home, the flag reads on, and "1" is found stored
    // afterwards.
    EXPECT_TRUE(KSBBaseViewController::isWiFi());
    EXPECT_EQ(UserDefaults::standard().value("isWiFi"), Value("1"));
    KSBBaseViewController::setIsWiFi(false);
    EXPECT_EQ(UserDefaults::standard().value("isWiFi"), Value("0"));
    EXPECT_FALSE(KSBBaseViewController::isWiFi());
    KSBBaseViewController::setIsWiFi(true);
    EXPECT_TRUE(KSBBaseViewController::isWiFi());
}

TEST_F(BasePageTest, WiFiOnlyIsOffForAnyStoredValueButOne)
{
    // Only the exact text "1" means on, so look-alikes such as " 1" or "1.0" read as off.
    for (const Value& stored : { Value("0"), Value("yes"), Value(" 1"), Value("1.0") }) {
        UserDefaults::standard().set("isWiFi", stored);
        EXPECT_FALSE(KSBBaseViewController::isWiFi()) << stored.description();
    }
}

TEST(BasePageHelpers, NullOrEmptyMeansNoUsableText)
{
    struct Case {
        Value value;
        bool expected;
    };
    // Values that are not text, such as the number 7 or an empty array, count as empty; a space or
    // "0" counts as usable text.
    const Case cases[] = {
        { Value(), true },
        { Value(nullptr), true },
        { Value(""), true },
        { Value(7), true },
        { Value(Array {}), true },
        { Value(" "), false },
        { Value("0"), false },
        { Value("搜索"), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KSBBaseViewController::stringIsNullOrEmpty(c.value), c.expected) << c.value.description();
}

TEST(BasePageHelpers, JsonTextParsesOnlyWhenWhole)
{
    // Values that are not text, truncated JSON and the bare number "12" all give no result.
    for (const Value& bad : { Value(), Value(""), Value("{"), Value("{\"a\":}"), Value(12), Value("12") })
        EXPECT_FALSE(KSBBaseViewController::dictionaryWithJsonString(bad)) << bad.description();

    auto parsed = KSBBaseViewController::dictionaryWithJsonString(Value(R"({"Id":12,"Name":"片","list":[1,"2"]})"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["Id"], Value(12)) << "numbers stay numbers";
    EXPECT_EQ((*parsed)["list"][1], Value("2")) << "texts stay texts";
    // The parsed result can be changed in place.
    parsed->set("Name", "changed");
    EXPECT_EQ((*parsed)["Name"], Value("changed"));
    // A JSON array text parses as well, although the helper's name says dictionary.
    EXPECT_TRUE(KSBBaseViewController::dictionaryWithJsonString(Value("[1]")));
}
