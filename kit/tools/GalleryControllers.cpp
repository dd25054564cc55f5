/*
 * Builds the gallery's controllers page inside a navigation stack and returns the stack.
 * makeControllersGalleryPage sets the shared bar appearance, makes a GalleryNavigation and pushes
 * ControllersGalleryPage as its root. Later pushes come from that page's buttons and pass through
 * GalleryNavigation, which gives each new page a back item and hides the bottom bar. The root page
 * wires its controls to its own member functions through closures that hold it weakly. The text
 * field's return key and the alert's delegate call both report into one status label.
 */
#include "GalleryControllers.h"

#include "GalleryColors.h"
#include "kit/base/RunLoop.h"
#include "kit/services/BadgeView.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/LoadingHud.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Toast.h"
#include "kit/ui/WebView.h"

#include <string>

using namespace kit;

namespace {

// Seconds the loading indicator stays up before showHud's delayed hide takes it down.
constexpr double kHudSeconds = 2;

// WebPage loads this with a base URL, so the relative "/about" link resolves against that base
// while the absolute link stays as written.
const char* const kSamplePage = R"(<html><head><title>常见问题</title><style>p { color: red }</style></head><body>
<h1>常见问题</h1>
<p>这是一页网页的文字：段落、换行、标题和链接。<br>脚本不会运行。<script>document.write('运行了')</script></p>
<h2>如何离线观看？</h2>
<p>在播放页点&ldquo;缓存&rdquo;，选好集数，下载完成后在&ldquo;离线缓存&rdquo;里观看。</p>
<ul><li>只在 Wi-Fi 下下载</li><li>下载中的任务可以暂停</li></ul>
<p>更多内容见 <a href="https://example.org/help">帮助中心</a> &amp; <a href="/about">关于我们</a>。</p>
</body></html>)";

// The shared button look is white text on the accent colour with rounded corners; callers give
// only title and frame and add the action themselves.
std::shared_ptr<Button> makeButton(const std::string& title, const Rect& frame)
{
    auto button = Button::make(Button::Type::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::whiteColor());
    button->setBackgroundColor(GalleryColors::accent());
    button->layer().setCornerRadius(6);
    button->titleLabel()->setFont(Font::system(15));
    return button;
}

// The app's back item: an arrow and "返回" in white.
std::shared_ptr<BarButtonItem> backItem(const std::weak_ptr<NavigationController>& navigation)
{
    auto button = Button::make(Button::Type::System, { 0, 0, 50, 44 });
    button->setTitle("返回");
    button->setTitleColor(Color::whiteColor());
    button->setImage(Image::named("搜索-结果-返回按钮"));
    button->titleLabel()->setFont(Font::system(18));
    button->setImageEdgeInsets({ 0, -10, 0, 8 });
    button->setTitleEdgeInsets({ 0, -10, -2, 0 });
    // The navigation is held weakly: the stack owns the page, the page its item, the item this
    // button and the button this closure, so a strong capture would close a cycle. If the stack is
    // gone, a tap does nothing.
    button->addAction(ControlEvent::TouchUpInside, [navigation](Control&) {
        if (auto stack = navigation.lock())
            stack->popViewController(true);
    });
    auto item = BarButtonItem::make(button);
    item->setTintColor(Color::whiteColor());
    return item;
}

// Every pushed page gets the back item before it loads, and hides the tab bar it may be under.
class GalleryNavigation : public NavigationController {
public:
    void pushViewController(std::shared_ptr<ViewController> page, bool) override
    {
        // The root page is pushed while the stack is empty, so it keeps its own left item (the
        // message button) and its bottom bar; every later page gets the back item before it loads.
        if (!viewControllers().empty()) {
            page->setHidesBottomBarWhenPushed(true);
            page->navigationItem()->setLeftBarButtonItem(
                backItem(std::static_pointer_cast<NavigationController>(shared_from_this())));
        }
        NavigationController::pushViewController(std::move(page), true);
    }
};

// A page that turns with the device and says which way it stands.
class PushedPage : public ViewController {
public:
    PushedPage() { setTitle("推入的页面"); }

    bool shouldAutorotate() const override { return true; }
    OrientationMask supportedInterfaceOrientations() const override { return OrientationMask::AllButUpsideDown; }
    // Called with the orientation being turned to, so the label names the new one during the turn;
    // viewDidLoad covers the first look.
    void willAnimateRotationTo(InterfaceOrientation orientation, double) override { describe(orientation); }

protected:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(GalleryColors::pageGrey());
        // A 20-point margin on each side; the flexible width and height keep that margin as the
        // bounds change on rotation.
        m_label->setFrame(view()->bounds().insetBy(20, 20));
        m_label->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        // Zero lines lets the two-line text wrap with no limit.
        m_label->setNumberOfLines(0);
        m_label->setTextAlignment(TextAlignment::Center);
        view()->addSubview(m_label);
        describe(interfaceOrientation());
    }

private:
    void describe(InterfaceOrientation orientation)
    {
        m_label->setText(
            std::string(isLandscape(orientation) ? "横屏" : "竖屏") + "\n按 F2 转动设备；从左边缘向右拖动返回。");
    }

    std::shared_ptr<Label> m_label { Label::make() };
};

class WebPage : public ViewController {
public:
    WebPage() { setTitle("网页"); }

protected:
    void viewDidLoad() override
    {
        // The web view fills the page and resizes with it.
        auto web = WebView::make(view()->bounds());
        web->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        web->loadHtmlString(kSamplePage, "http://127.0.0.1/");
        view()->addSubview(web);
    }
};

class ControllersGalleryPage : public ViewController, public AlertViewDelegate {
public:
    ControllersGalleryPage() { setTitle("页面一览"); }

    void alertViewClickedButtonAtIndex(AlertView& alert, int index) override
    {
        // Called by the alert from showAlert, which names this page its delegate; the status shows
        // the tapped button's title and the index the alert reports.
        m_status->setText("选了 " + alert.buttonTitleAtIndex(index) + "（第 " + std::to_string(index) + " 个）");
    }

protected:
    void viewDidLoad() override
    {
        auto root = view();
        root->setBackgroundColor(Color::whiteColor());
        // The message item takes the left bar slot; GalleryNavigation gives the root no back item,
        // so nothing replaces it.
        addMessageItem();
        addText(*root);
        addButtons(*root);
    }

    void viewDidAppear(bool) override
    {
        // Set each time the page appears, not only once at load.
        Application::shared().setStatusBarStyle(Application::StatusBarStyle::LightContent);
    }

private:
    std::weak_ptr<ControllersGalleryPage> weakSelf()
    {
        // Needs the page to be owned by a shared_ptr. Closures keep the weak pointer so that a
        // control, owned through the page's view, does not keep the page alive.
        return std::static_pointer_cast<ControllersGalleryPage>(shared_from_this());
    }

    void addMessageItem()
    {
        auto button = Button::make(Button::Type::Custom, { 0, 0, 40, 30 });
        button->setImage(Image::named("侧拉框按钮"));
        auto item = BarButtonItem::make(button);
        item->setTag(666);
        BadgeView::attach(*item);
        item->setBadgeValue("1");
        // The weak capture breaks the cycle item → button → closure → item. Each tap toggles: an
        // empty badge becomes "1", anything else becomes empty.
        button->addAction(ControlEvent::TouchUpInside, [weak = std::weak_ptr(item)](Control&) {
            if (auto tapped = weak.lock())
                tapped->setBadgeValue(tapped->badgeValue().empty() ? "1" : "");
        });
        navigationItem()->setLeftBarButtonItem(item);
    }

    void addText(View& root)
    {
        auto field = TextField::make({ 20, 16, 280, 34 });
        field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        field->setPlaceholder("输入文字，回车收起键盘");
        field->setClearButtonMode(TextField::ViewMode::WhileEditing);
        field->setReturnKeyType(TextField::ReturnKeyType::Done);
        // Fires when the Done key ends editing; the static_cast holds because this action is added
        // to this field only.
        field->addAction(ControlEvent::EditingDidEndOnExit, [weak = weakSelf()](Control& control) {
            if (auto page = weak.lock())
                page->m_status->setText("输入了 " + static_cast<TextField&>(control).text());
        });
        root.addSubview(field);
        auto text = TextView::make({ 20, 58, 280, 90 });
        text->setFont(Font::system(14));
        text->setTextColor(Color::rgb(100, 100, 100));
        text->setBackgroundColor(GalleryColors::pageGrey());
        text->setText("一段只读的多行文字。简介写在这里，放不下的部分可以上下滑动查看。这个视图不能编辑，"
                      "只能滚动。第二句话让它再长一些，第三句话让它比框子更高，这样就能看到滚动的效果了。"
                      "最后一句：完。");
        root.addSubview(text);
        // Frames stack down the page: field 16–50, text view 58–148, status 156–180, and
        // addButtons starts below at 190.
        m_status->setFrame({ 20, 156, 280, 24 });
        m_status->setTextColor(GalleryColors::accent());
        m_status->setText("状态");
        root.addSubview(m_status);
    }

    void addButtons(View& root)
    {
        // Each entry pairs a title with a member function of the page, so one loop builds and
        // wires every button.
        struct Entry {
            const char* title;
            void (ControllersGalleryPage::*action)();
        };
        const Entry entries[] = {
            { "推入页面", &ControllersGalleryPage::pushPage },
            { "提示框", &ControllersGalleryPage::showAlert },
            { "成功提示", &ControllersGalleryPage::showSuccess },
            { "错误提示", &ControllersGalleryPage::showError },
            { "加载中", &ControllersGalleryPage::showHud },
            { "网页", &ControllersGalleryPage::pushWebPage },
        };
        // Buttons are 40 tall on a 50-point step. The six entries put their tops at 190, 240 …
        // 440, so the last ends at 480, and another entry would go 50 lower.
        double y = 190;
        for (const auto& entry : entries) {
            auto button = makeButton(entry.title, { 20, y, 280, 40 });
            button->addAction(ControlEvent::TouchUpInside, [weak = weakSelf(), action = entry.action](Control&) {
                if (auto page = weak.lock())
                    ((*page).*action)();
            });
            root.addSubview(button);
            y += 50;
        }
    }

    // navigationController() is the GalleryNavigation, so the pushed page gets the back item and
    // hides the bottom bar.
    void pushPage() { navigationController()->pushViewController(std::make_shared<PushedPage>(), true); }
    void pushWebPage() { navigationController()->pushViewController(std::make_shared<WebPage>(), true); }

    void showAlert()
    {
        auto alert = AlertView::make("提示", "确定要删除这些记录吗？", "取消", { "确定" });
        // Passing the weak pointer makes this page the receiver of alertViewClickedButtonAtIndex.
        alert->setDelegate(weakSelf());
        alert->show();
    }

    void showSuccess() { Toast::shared()->showSuccess("收藏成功"); }
    void showError() { Toast::shared()->showError("当前网络不可用，请检查网络设置"); }

    void showHud()
    {
        auto page = view();
        // The indicator covers this page's view. The delayed closure holds the view weakly, so a
        // view freed within the two seconds is neither kept alive nor touched.
        LoadingHud::show(*page);
        std::weak_ptr<View> weak = page;
        RunLoop::main().postAfter(kHudSeconds, [weak] {
            if (auto shown = weak.lock())
                LoadingHud::hide(*shown);
        });
    }

    // Made with the page, placed and styled by addText, and then rewritten by the text field and
    // the alert.
    std::shared_ptr<Label> m_status { Label::make() };
};

// The bar looks as the app's: teal, white title and items.
void setBarAppearance()
{
    // appearance() is one shared object, so these settings reach bars beyond this gallery's stack.
    auto& appearance = NavigationBar::appearance();
    appearance.titleFont = Font::system(19);
    appearance.titleColor = Color::whiteColor();
    // Stretched 1×1 images in the accent colour. The shadow image uses the same colour, so the
    // line under the bar blends into it.
    appearance.backgroundImage = Image::solidColor(GalleryColors::accent(), { 1, 1 });
    appearance.shadowImage = Image::solidColor(GalleryColors::accent(), { 1, 1 });
    appearance.tintColor = Color::whiteColor();
}

} // namespace

std::shared_ptr<ViewController> makeControllersGalleryPage()
{
    setBarAppearance();
    auto navigation = std::make_shared<GalleryNavigation>();
    // The stack is still empty here, so GalleryNavigation adds no back item to the root.
    navigation->pushViewController(std::make_shared<ControllersGalleryPage>(), false);
    return navigation;
}
