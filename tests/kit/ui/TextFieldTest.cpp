#include "UiTest.h"

#include "kit/ui/Button.h"
#include "kit/ui/Key.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

using namespace kit;

namespace {

using Log = std::vector<std::string>;

class RecordingDelegate : public TextFieldDelegate {
public:
    explicit RecordingDelegate(Log& log)
        : m_log(log)
    {
    }

    bool allowBegin { true };
    bool allowReturn { true };
    bool allowChange { true };

    bool textFieldShouldBeginEditing(TextField&) override { return note("should begin", allowBegin); }
    void textFieldDidBeginEditing(TextField&) override { m_log.push_back("did begin"); }
    bool textFieldShouldChangeCharacters(TextField&, TextRange range, std::string_view replacement) override
    {
        return note("should change " + std::to_string(range.location) + "+" + std::to_string(range.length) + " \""
                + std::string(replacement) + "\"",
            allowChange);
    }
    bool textFieldShouldReturn(TextField&) override { return note("should return", allowReturn); }
    bool textFieldShouldEndEditing(TextField&) override { return note("should end", true); }
    void textFieldDidEndEditing(TextField&) override { m_log.push_back("did end"); }

private:
    bool note(const std::string& what, bool answer)
    {
        m_log.push_back(what);
        return answer;
    }

    Log& m_log;
};

} // namespace

class TextFieldTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
        field = TextField::make({ 20, 100, 280, 30 });
        window->addSubview(field);
        delegate = std::make_shared<RecordingDelegate>(log);
        field->setDelegate(delegate);
        auto record = [this](ControlEvent event, const char* name) {
            field->addAction(event, [this, name](Control&) { log.push_back(name); });
        };
        record(ControlEvent::EditingDidBegin, "[began]");
        record(ControlEvent::EditingChanged, "[changed]");
        record(ControlEvent::EditingDidEndOnExit, "[ended on exit]");
        record(ControlEvent::EditingDidEnd, "[ended]");
    }

    void type(std::string_view text) { Application::shared().handleText(text); }
    void press(Key key) { Application::shared().handleKey(key); }

    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field;
    std::shared_ptr<RecordingDelegate> delegate;
    Log log;
};

TEST_F(TextFieldTest, EditingEventsComeInThePlatformsOrder)
{
    tap(*window, { 100, 115 });
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(window->focusedTextInput().get(), static_cast<TextInputTarget*>(field.get()));
    type("a");
    Application::shared().handleMarkedText("zhong");
    EXPECT_EQ(field->text(), "a") << "a composition is not text until committed";
    type("中文");
    press(Key::Backspace);
    press(Key::Return);
    EXPECT_EQ(log,
        (Log { "should begin", "did begin", "[began]", "should change 0+0 \"a\"", "[changed]", "should change 1+0 \"中文\"",
            "[changed]", "should change 2+1 \"\"", "[changed]", "should return", "[ended on exit]", "should end", "did end",
            "[ended]" }));
    EXPECT_EQ(field->text(), "a中");
    EXPECT_FALSE(field->isFirstResponder()) << "an action waiting for the return key takes the keyboard away";
    EXPECT_EQ(window->focusedTextInput(), nullptr);
}

TEST_F(TextFieldTest, TheDelegateCanRefuseAndCodeChangesSendNothing)
{
    delegate->allowBegin = false;
    tap(*window, { 100, 115 });
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(log, (Log { "should begin" }));

    log.clear();
    delegate->allowBegin = true;
    delegate->allowChange = false;
    delegate->allowReturn = false;
    field->setText("preset");
    ASSERT_TRUE(field->becomeFirstResponder());
    type("x");
    press(Key::Return);
    EXPECT_EQ(field->text(), "preset");
    EXPECT_TRUE(field->isFirstResponder()) << "a refused return keeps the keyboard";
    EXPECT_EQ(log, (Log { "should begin", "did begin", "[began]", "should change 6+0 \"x\"", "should return" }));
}

TEST_F(TextFieldTest, OneFieldHasTheKeyboardAtATime)
{
    auto other = TextField::make({ 20, 200, 280, 30 });
    window->addSubview(other);
    ASSERT_TRUE(field->becomeFirstResponder());
    log.clear();
    tap(*window, { 100, 215 });
    EXPECT_TRUE(other->isFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(log, (Log { "should end", "did end", "[ended]" }));
    type("b");
    EXPECT_EQ(other->text(), "b");
    EXPECT_EQ(field->text(), "");

    other->setUserInteractionEnabled(false);
    other->resignFirstResponder();
    tap(*window, { 100, 215 });
    EXPECT_FALSE(other->isFirstResponder()) << "interaction off takes no tap";

    field->becomeFirstResponder();
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder()) << "leaving the window ends editing";
    EXPECT_EQ(window->focusedTextInput(), nullptr);
}

TEST_F(TextFieldTest, TheClearButtonShowsByItsModeAndEmptiesTheText)
{
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    field->setText("abc");
    EXPECT_TRUE(field->clearButton()->isHidden());
    field->becomeFirstResponder();
    EXPECT_FALSE(field->clearButton()->isHidden());
    window->layoutIfNeeded();
    log.clear();
    tap(*window, field->clearButton()->convertRectTo(field->clearButton()->bounds(), nullptr).center());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(log, (Log { "[changed]" }));
    EXPECT_TRUE(field->clearButton()->isHidden());
}

TEST_F(TextFieldTest, ATextViewScrollsWhatDoesNotFit)
{
    auto text = TextView::make({ 0, 400, 320, 60 });
    window->addSubview(text);
    text->setFont(Font::system(16));
    text->setText(std::string(40, 'x') + "\n" + std::string(400, 'y'));
    window->layoutIfNeeded();
    EXPECT_GT(text->contentSize().height, 60);
    EXPECT_EQ(text->contentSize().width, 320);
    drag(*window, { 160, 450 }, { 160, 410 }, 10, 0.2);
    loop().advance(1);
    EXPECT_GT(text->contentOffset().y, 0);
}
