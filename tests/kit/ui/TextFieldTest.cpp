/*
 * Tests TextField editing, driven the way the platform delivers input: taps and drags through the
 * window; text, keys and compositions through Application::shared(); and scripted keys through
 * AutomationDriver. RecordingDelegate writes each delegate question into the fixture's log and
 * answers from its allow flags. The fixture adds actions that write the control events, in
 * brackets, into the same log, so one vector shows how the two interleave. caretPicture draws the
 * caret and selection into the text, so a case can state its expected result as one string. One
 * test covers TextView scrolling.
 */
#include "UiTest.h"

#include "kit/ui/Application.h"
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Clipboard.h"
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

    // Each flag is the answer to its question; all start true, so only a test that sets one sees a
    // refusal.
    bool allowBegin { true };
    bool allowReturn { true };
    bool allowChange { true };

    bool textFieldShouldBeginEditing(TextField&) override { return note("should begin", allowBegin); }
    void textFieldDidBeginEditing(TextField&) override { m_log.push_back("did begin"); }
    bool textFieldShouldChangeCharacters(TextField&, TextRange range, std::string_view replacement) override
    {
        // Logs the replaced range as location+length, followed by the replacement in quotes: a
        // one-unit deletion at 2 reads should change 2+1 "".
        return note("should change " + std::to_string(range.location) + "+" + std::to_string(range.length) + " \""
                + std::string(replacement) + "\"",
            allowChange);
    }
    bool textFieldShouldReturn(TextField&) override { return note("should return", allowReturn); }
    // Ending is never refused here.
    bool textFieldShouldEndEditing(TextField&) override { return note("should end", true); }
    void textFieldDidEndEditing(TextField&) override { m_log.push_back("did end"); }

private:
    // Records before answering, so a refused question still appears in the log.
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
        // name points at a string literal, so the captured pointer stays valid for the fixture's
        // whole life.
        auto record = [this](ControlEvent event, const char* name) {
            field->addAction(event, [this, name](Control&) { log.push_back(name); });
        };
        record(ControlEvent::EditingDidBegin, "[began]");
        record(ControlEvent::EditingChanged, "[changed]");
        record(ControlEvent::EditingDidEndOnExit, "[ended on exit]");
        record(ControlEvent::EditingDidEnd, "[ended]");
    }

    // Both go to the application, which hands them to whichever input has the keyboard rather than
    // to field itself.
    void type(std::string_view text) { Application::shared().handleText(text); }
    void press(Key key) { Application::shared().handleKey(key); }

    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field;
    std::shared_ptr<RecordingDelegate> delegate;
    Log log;
};

TEST_F(TextFieldTest, EditingEventsComeInThePlatformsOrder)
{
    // (100, 115) is inside the field's frame, which runs from 100 to 130 high.
    tap(*window, { 100, 115 });
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(window->focusedTextInput().get(), static_cast<TextInputTarget*>(field.get()));
    type("a");
    // A composition logs nothing: no delegate question and no change event.
    Application::shared().handleMarkedText("zhong");
    EXPECT_EQ(field->text(), "a") << "a composition is not text until committed";
    type("中文");
    press(Key::Backspace);
    press(Key::Return);
    // 中文 is inserted at UTF-16 offset 1, then Backspace removes 文, one unit at 2. The accepted
    // return ends editing on exit before the plain end.
    EXPECT_EQ(log,
        (Log { "should begin", "did begin", "[began]", "should change 0+0 \"a\"", "[changed]",
            "should change 1+0 \"中文\"", "[changed]", "should change 2+1 \"\"", "[changed]", "should return",
            "[ended on exit]", "should end", "did end", "[ended]" }));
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
    // setText from code asks nothing and sends no change; it leaves six characters with the caret
    // after them, at 6.
    field->setText("preset");
    ASSERT_TRUE(field->becomeFirstResponder());
    type("x");
    press(Key::Return);
    EXPECT_EQ(field->text(), "preset");
    EXPECT_TRUE(field->isFirstResponder()) << "a refused return keeps the keyboard";
    // The refused change sends no [changed], and the refused return ends nothing.
    EXPECT_EQ(log, (Log { "should begin", "did begin", "[began]", "should change 6+0 \"x\"", "should return" }));
}

TEST_F(TextFieldTest, OneFieldHasTheKeyboardAtATime)
{
    auto other = TextField::make({ 20, 200, 280, 30 });
    window->addSubview(other);
    ASSERT_TRUE(field->becomeFirstResponder());
    log.clear();
    // y = 215 is inside other. Moving the keyboard there ends editing in field, and only field has
    // the delegate and the actions, so its end is all that is logged.
    tap(*window, { 100, 215 });
    EXPECT_TRUE(other->isFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(log, (Log { "should end", "did end", "[ended]" }));
    type("b");
    EXPECT_EQ(other->text(), "b");
    EXPECT_EQ(field->text(), "");

    // other still has the keyboard from the typing above, so it is resigned first to test a fresh
    // tap.
    other->setUserInteractionEnabled(false);
    other->resignFirstResponder();
    tap(*window, { 100, 215 });
    EXPECT_FALSE(other->isFirstResponder()) << "interaction off takes no tap";

    // Removal from the window alone, with no resign, ends editing.
    field->becomeFirstResponder();
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder()) << "leaving the window ends editing";
    EXPECT_EQ(window->focusedTextInput(), nullptr);
}

// Tab, through the driver, moves the keyboard to the next field a finger could reach, around to the
// first; Shift+Tab to the one before. Hidden, untouchable and disabled fields are passed by, and
// Backspace keeps editing the field that has the keyboard.
TEST_F(TextFieldTest, TabMovesBetweenTheFieldsAFingerCouldReach)
{
    auto box = View::make({ 0, 150, 320, 300 });
    window->addSubview(box);
    auto second = TextField::make({ 20, 10, 280, 30 });
    auto hidden = TextField::make({ 20, 50, 280, 30 });
    hidden->setHidden(true);
    auto untouchable = TextField::make({ 20, 90, 280, 30 });
    untouchable->setUserInteractionEnabled(false);
    auto disabled = TextField::make({ 20, 130, 280, 30 });
    disabled->setEnabled(false);
    auto third = TextField::make({ 20, 170, 280, 30 });
    // Fields in window order: field at y 100, then inside the box at y 150, second at 160, hidden
    // at 200, untouchable at 240, disabled at 280 and third at 320.
    for (const auto& view : { second, hidden, untouchable, disabled, third })
        box->addSubview(view);
    AutomationDriver driver;
    // Names the field that has the keyboard, or none. It looks at the fields that should be passed
    // by too, so landing on one of them would show.
    auto focused = [&] {
        for (const auto& [name, candidate] : { std::pair { "first", field }, { "second", second }, { "third", third },
                 { "hidden", hidden }, { "untouchable", untouchable }, { "disabled", disabled } })
            if (candidate->isFirstResponder())
                return std::string(name);
        return std::string("none");
    };
    // Nothing has the keyboard at first, so the first Tab goes to field. The fourth Tab wraps from
    // third back to it, and Shift+Tab then walks backwards.
    const struct {
        const char* key;
        const char* focused;
    } steps[] = {
        { "tab", "first" },
        { "tab", "second" },
        { "tab", "third" },
        { "tab", "first" },
        { "shift+tab", "third" },
        { "shift+tab", "second" },
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(driver.runScriptText(std::string("key ") + step.key + "\n").ok);
        EXPECT_EQ(focused(), step.focused) << "after " << step.key;
    }
    // After the last step second has the keyboard: typing ab and deleting one character leaves a.
    ASSERT_TRUE(driver.runScriptText("type \"ab\"\nkey backspace\n").ok);
    EXPECT_EQ(second->text(), "a");
    EXPECT_EQ(focused(), "second");
}

TEST_F(TextFieldTest, TheClearButtonShowsByItsModeAndEmptiesTheText)
{
    // WhileEditing hides the button until the field becomes first responder, even when there is
    // text.
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    field->setText("abc");
    EXPECT_TRUE(field->clearButton()->isHidden());
    field->becomeFirstResponder();
    EXPECT_FALSE(field->clearButton()->isHidden());
    // Layout gives the button its frame before its centre is converted to window coordinates for
    // the tap.
    window->layoutIfNeeded();
    log.clear();
    tap(*window, field->clearButton()->convertRectTo(field->clearButton()->bounds(), nullptr).center());
    EXPECT_EQ(field->text(), "");
    // Clearing sends the change event but asks the delegate nothing.
    EXPECT_EQ(log, (Log { "[changed]" }));
    EXPECT_TRUE(field->clearButton()->isHidden());
}

TEST_F(TextFieldTest, ATextViewScrollsWhatDoesNotFit)
{
    auto text = TextView::make({ 0, 400, 320, 60 });
    window->addSubview(text);
    text->setFont(Font::system(16));
    // A 40-character line plus 400 more characters wrap well past 60 points tall, while the
    // content width stays the view's width.
    text->setText(std::string(40, 'x') + "\n" + std::string(400, 'y'));
    window->layoutIfNeeded();
    EXPECT_GT(text->contentSize().height, 60);
    EXPECT_EQ(text->contentSize().width, 320);
    // Drags 40 points upward in 10 steps over 0.2 s, then runs the loop on for a second before the
    // offset is read.
    drag(*window, { 160, 450 }, { 160, 410 }, 10, 0.2);
    loop().advance(1);
    EXPECT_GT(text->contentOffset().y, 0);
}

namespace {

// The field's text with the caret as "|" and a selection in brackets, anchor or not.
std::string caretPicture(const TextField& field)
{
    // The selection's start and end are used directly as std::string positions, so they are byte
    // offsets into the UTF-8 text; an empty selection is drawn at its start.
    const std::string text = field.text();
    auto selection = field.selection();
    if (selection.empty())
        return std::string(text, 0, selection.start).append("|").append(text, selection.start);
    return std::string(text, 0, selection.start)
        .append("[")
        .append(text, selection.start, selection.end - selection.start)
        .append("]")
        .append(text, selection.end);
}

// One step of a case: a key (with or without Shift) or typed text.
struct Step {
    // When typed is set, the step types that text and key is not used.
    Key key { Key::Return };
    bool shift { false };
    const char* typed { nullptr };
};
Step key(Key k)
{
    return { k, false, nullptr };
}
Step shift(Key k)
{
    return { k, true, nullptr };
}
Step typed(const char* text)
{
    return { Key::Return, false, text };
}

} // namespace

// The caret and the selection move over whole characters: a Chinese character, an emoji with its
// skin tone, a family joined by zero-width joiners, a flag, a letter with a combining accent.
TEST_F(TextFieldTest, TheCaretAndTheSelectionMoveByWholeCharacters)
{
    struct Case {
        const char* start;
        std::vector<Step> steps;
        const char* expected;
    };
    // In the first case Left passes 文, a second Left passes 👍🏽 as one character, and Backspace
    // removes 中. The flag, the joined family and e with its accent each go as one. Right at the
    // end and Left at the start stay put, and Backspace at the start and Delete at the end do
    // nothing. A plain Left or Right after Shift collapses the selection to its start or end:
    // after Shift+Right over a, Right leaves a|b.
    const Case cases[] = {
        { "ab中👍🏽文", { key(Key::Left), key(Key::Left), key(Key::Backspace) }, "ab|👍🏽文" },
        { "ab中👍🏽文", { key(Key::Left), key(Key::Backspace) }, "ab中|文" },
        { "家👨‍👩‍👧", { key(Key::Backspace) }, "家|" },
        { "🇨🇳x", { key(Key::LineStart), key(Key::Delete) }, "|x" },
        { "xe\u0301", { key(Key::Backspace) }, "x|" },
        { "xe\u0301", { key(Key::Left), key(Key::Right), key(Key::Right) }, "xe\u0301|" },
        { "ab中文", { shift(Key::Left), shift(Key::Left) }, "ab[中文]" },
        { "ab中文", { shift(Key::Left), shift(Key::Left), typed("c") }, "abc|" },
        { "ab中文", { shift(Key::Left), shift(Key::Left), key(Key::Left) }, "ab|中文" },
        { "ab中文", { key(Key::LineStart), shift(Key::Right), key(Key::Right) }, "a|b中文" },
        { "ab中文", { key(Key::LineStart), shift(Key::LineEnd), key(Key::Delete) }, "|" },
        { "ab中文", { key(Key::SelectAll), key(Key::Backspace), typed("新") }, "新|" },
        { "ab", { key(Key::LineStart), key(Key::Backspace), key(Key::LineEnd), key(Key::Delete) }, "ab|" },
        { "ab", { key(Key::Right), key(Key::LineStart), key(Key::Left) }, "|ab" },
        { "搜索", { key(Key::Left), typed("🎬") }, "搜🎬|索" },
    };
    for (const auto& c : cases) {
        field->setText(c.start);
        ASSERT_TRUE(field->becomeFirstResponder());
        for (const Step& step : c.steps) {
            // Keys go to handleKey with the shift flag directly, since press sends none.
            if (step.typed)
                type(step.typed);
            else
                Application::shared().handleKey(step.key, step.shift);
        }
        EXPECT_EQ(caretPicture(*field), c.expected) << c.start;
        // Resigning between cases lets the next becomeFirstResponder start a new editing session
        // on the freshly set text.
        field->resignFirstResponder();
    }
}

// Each edit asks the delegate with its place in UTF-16 units and sends one change; moving the
// caret, selecting and copying send nothing, and keys at the text's edges change nothing.
TEST_F(TextFieldTest, EditsAtTheCaretAskTheDelegateWithTheirRange)
{
    field->setText("a👍b");
    ASSERT_TRUE(field->becomeFirstResponder());
    log.clear();
    // The caret starts at the end, UTF-16 offset 4, since 👍 takes two units. Two Lefts put it
    // after a, at 1, where 中 is inserted.
    press(Key::Left);
    press(Key::Left);
    type("中");
    // Shift+Right selects 👍, two units at 2, and Cut removes them, logged as 2+2.
    Application::shared().handleKey(Key::Right, true);
    press(Key::Cut);
    // The rest sends nothing: Backspace at the start and Delete at the end change no text, and
    // Copy does not edit.
    press(Key::LineStart);
    press(Key::Backspace);
    press(Key::Copy);
    press(Key::LineEnd);
    press(Key::Delete);
    EXPECT_EQ(field->text(), "a中b");
    EXPECT_EQ(log, (Log { "should change 1+0 \"中\"", "[changed]", "should change 2+2 \"\"", "[changed]" }));
}

// Copy, cut and paste go through the clipboard; a pasted line break becomes a space.
TEST_F(TextFieldTest, CopyCutAndPasteGoThroughTheClipboard)
{
    auto other = TextField::make({ 20, 200, 280, 30 });
    window->addSubview(other);
    field->setText("复制 this");
    ASSERT_TRUE(field->becomeFirstResponder());
    press(Key::SelectAll);
    press(Key::Copy);
    EXPECT_EQ(Clipboard::shared().text(), "复制 this");
    ASSERT_TRUE(other->becomeFirstResponder());
    press(Key::Paste);
    // Each paste inserts at the caret, so two pastes give the text twice.
    press(Key::Paste);
    EXPECT_EQ(other->text(), "复制 this复制 this");

    // Shift+LineStart selects everything and LineEnd collapses to the end; two Shift+Lefts then
    // select the last two characters, is.
    Application::shared().handleKey(Key::LineStart, true);
    press(Key::LineEnd);
    Application::shared().handleKey(Key::Left, true);
    Application::shared().handleKey(Key::Left, true);
    press(Key::Cut);
    EXPECT_EQ(Clipboard::shared().text(), "is");
    EXPECT_EQ(other->text(), "复制 this复制 th");

    // Each of \r and \n becomes one space, which gives two spaces; SelectAll makes the paste
    // replace everything.
    Clipboard::shared().setText("第一行\r\n第二行");
    press(Key::SelectAll);
    press(Key::Paste);
    EXPECT_EQ(other->text(), "第一行  第二行");
}

// A composition shows at the caret, takes no editing keys and is committed whole.
TEST_F(TextFieldTest, ACompositionSitsAtTheCaretUntilCommitted)
{
    field->setText("看电影");
    ASSERT_TRUE(field->becomeFirstResponder());
    // The caret goes before 影, so the composition sits at UTF-16 offset 2.
    press(Key::Left);
    Application::shared().handleMarkedText("dian shi ju");
    // Left and Backspace are taken by the composition and change neither the text nor the caret.
    press(Key::Left);
    press(Key::Backspace);
    EXPECT_EQ(field->text(), "看电影");
    EXPECT_EQ(field->markedText(), "dian shi ju");
    log.clear();
    type("电视剧");
    EXPECT_EQ(caretPicture(*field), "看电电视剧|影");
    EXPECT_EQ(field->markedText(), "");
    EXPECT_EQ(log, (Log { "should change 2+0 \"电视剧\"", "[changed]" }));
}

// A click places the caret between the characters it falls between, a drag selects, and the
// tap that begins editing places the caret where it lands.
TEST_F(TextFieldTest, TheMousePlacesTheCaretAndDragsASelection)
{
    field->setText("abcdefgh");
    // x = 21 is one point inside the field's left edge at 20, before a.
    tap(*window, { 21, 115 });
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->caret(), 0u);
    tap(*window, { 290, 115 });
    EXPECT_EQ(field->caret(), 8u) << "past the end: the end";
    tap(*window, { 21, 115 });
    EXPECT_EQ(field->caret(), 0u);

    // The drag starts before a and ends past the end, selecting everything.
    drag(*window, { 21, 115 }, { 290, 115 });
    EXPECT_EQ(field->selectedText(), "abcdefgh");
    press(Key::Copy);
    EXPECT_EQ(Clipboard::shared().text(), "abcdefgh");
}

// The input method's candidates go next to the caret, which moves with it.
TEST_F(TextFieldTest, TheCandidateWindowIsPlacedAtTheCaret)
{
    field->setText("abc");
    ASSERT_TRUE(field->becomeFirstResponder());
    Rect atEnd = field->textInputRect();
    press(Key::LineStart);
    Rect atStart = field->textInputRect();
    // The caret rect is in window coordinates: at the start it sits on the field's left edge, x =
    // 20.
    EXPECT_DOUBLE_EQ(atStart.x(), 20);
    // With three characters before it, the caret rect at the end lies more than ten points further
    // right.
    EXPECT_GT(atEnd.x(), atStart.x() + 10);
    EXPECT_EQ(atStart.width(), TextField::kCaretWidth);
    EXPECT_TRUE(field->convertRectTo(field->bounds(), nullptr).contains(atStart.center()));
}

// A text wider than the field scrolls to keep the caret in view, at both ends.
TEST_F(TextFieldTest, ALongTextScrollsToTheCaret)
{
    // 200 w's are wider than the 280-point field; becomeFirstResponder leaves the caret at the
    // end, which must already be scrolled into view.
    field->setText(std::string(200, 'w'));
    ASSERT_TRUE(field->becomeFirstResponder());
    Rect box = field->convertRectTo(field->bounds(), nullptr);
    EXPECT_TRUE(box.contains(field->textInputRect().center()));
    press(Key::LineStart);
    // At the start the text scrolls back, so the caret sits on the field's left edge.
    EXPECT_DOUBLE_EQ(field->textInputRect().x(), box.x());
    press(Key::LineEnd);
    EXPECT_TRUE(box.contains(field->textInputRect().center()));
    EXPECT_LE(field->textInputRect().maxX(), box.maxX());
}
