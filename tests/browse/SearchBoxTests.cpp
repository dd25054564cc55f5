/*
 * Tests the search box on its own in a window, with a delegate that records each call, and then
 * inside the search page fed by SDL input-method events. The recorded strings carry the clear
 * button's visibility, so they show that the button is updated before the delegate hears. The
 * box-only tests cover the layout, the clear button, the return key and the case with no delegate.
 * The SDL test sends composition and commit events through the dummy display and checks what
 * reaches the box and the server.
 */
#include "SearchPageTest.h"

#include "kit/ui/SdlBackend.h"
#include "src/browse/KSBSearchTextField.h"

#include <SDL.h>

#include <cstring>

namespace {

// Records what the box tells, with whether its clear button showed at that moment.
class RecordingDelegate : public KSBSearchTextFieldDelegate {
public:
    void KSBSearchFieldSearchValueChanged(KSBSearchTextField& box, kit::TextField& field) override
    {
        // Records the text and whether the clear button was hidden at the moment of the call.
        events.push_back("changed:" + field.text() + (box.clearBtn()->isHidden() ? ":hidden" : ":shown"));
    }
    bool KSBSearchFieldTextFieldShouldReturn(KSBSearchTextField&, kit::TextField& field) override
    {
        events.push_back("return:" + field.text());
        // The test sets this to choose whether the return key is accepted.
        return answer;
    }
    void KSBSearchFieldClearClik(KSBSearchTextField&, kit::Button&) override { events.push_back("clear"); }

    std::vector<std::string> events;
    bool answer { true };
};

class SearchBoxTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        window->addSubview(box);
        box->setDelegate(delegate);
    }

    std::shared_ptr<KSBSearchTextField> box = KSBSearchTextField::make({ 0, 0, 240, 35 });
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(SearchBoxTest, TheClearButtonFollowsTheTextBeforeTheDelegateHears)
{
    const auto& field = box->Field();
    // The field starts 40 points in and ends at 215. The 30×30 clear button at x 210 overlaps it
    // by 5 and is centred in the 35-point height: (35 − 30) / 2 = 2.5.
    EXPECT_TRUE(sameRect(field->frame(), { 40, 0, 175, 35 }));
    EXPECT_TRUE(sameRect(box->clearBtn()->frame(), { 210, 2.5, 30, 30 }));
    EXPECT_TRUE(box->clearBtn()->isHidden());
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("a");
    field->deleteBackward();
    field->resignFirstResponder();
    // One change event for each step: taking the focus with empty text, typing "a", deleting it
    // and giving up the focus. Each one shows the button's state for the text at that moment.
    EXPECT_EQ(delegate->events,
        (std::vector<std::string> { "changed::hidden", "changed:a:shown", "changed::hidden", "changed::hidden" }));
}

TEST_F(SearchBoxTest, ClearingEmptiesTheTextWithoutAnEditingEvent)
{
    const auto& field = box->Field();
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("abc");
    delegate->events.clear();
    // sendActions stands in for a tap on the clear button.
    box->clearBtn()->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(box->clearBtn()->isHidden());
    // Clearing sends only the clear call, no change event.
    EXPECT_EQ(delegate->events, std::vector<std::string> { "clear" });
    EXPECT_TRUE(field->isFirstResponder()) << "the keyboard stays in the box";

    // With the keyboard gone the box takes it back, and still tells only of the clear.
    field->insertText("abc");
    // The box gives up the keyboard before the second clear.
    field->resignFirstResponder();
    delegate->events.clear();
    box->clearBtn()->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(delegate->events, std::vector<std::string> { "clear" });
    field->insertText("d");
    EXPECT_EQ(field->text(), "d");
    // The next typed character reaches the delegate as an ordinary change, with the button shown
    // again.
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "clear", "changed:d:shown" }));
}

TEST_F(SearchBoxTest, TheReturnKeyAnswersWhatTheDelegateSaysAndNoWithoutOne)
{
    const auto& field = box->Field();
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("abc");
    delegate->events.clear();
    delegate->answer = false;
    // A newline asks the delegate whether to return, passing the text as it was. Refusing keeps
    // the focus.
    field->insertText("\n");
    EXPECT_EQ(delegate->events, std::vector<std::string> { "return:abc" });
    EXPECT_TRUE(field->isFirstResponder()) << "refused: the keyboard stays";

    delegate->answer = true;
    field->insertText("\n");
    EXPECT_FALSE(field->isFirstResponder());

    // Drops the fixture's reference to the delegate. The checks that follow expect the box to act
    // as if it had none.
    delegate.reset();
    // With no delegate, return answers no.
    EXPECT_FALSE(box->textFieldShouldReturn(*field));
    box->clearBtn()->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_EQ(field->text(), "") << "without a delegate the box still works";
}

// The search page in the SDL window on SDL's dummy display: the input method's composition shows
// in the box without a search, its commit is typed text like any other.
class SearchBoxInputMethodTest : public SearchPageTest {
protected:
    void SetUp() override
    {
        // Set before the base setup, so SDL starts on its dummy video driver. The window is made
        // key so that text events reach it.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SearchPageTest::SetUp();
        kit::Application::shared().setKeyWindow(window);
    }

    static void compose(const char* text)
    {
        // Zero-initialised, so the copy truncated to the buffer size minus one stays terminated.
        // The length field carries the full strlen of the text.
        SDL_Event event {};
        event.type = SDL_TEXTEDITING;
        std::strncpy(event.edit.text, text, sizeof event.edit.text - 1);
        event.edit.length = static_cast<Sint32>(std::strlen(text));
        SDL_PushEvent(&event);
    }

    static void commit(const char* text)
    {
        // A commit carries no length, only the terminated text.
        SDL_Event event {};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }
};

TEST_F(SearchBoxInputMethodTest, ChineseComposedInTheWindowIsSearchedOnceCommitted)
{
    startServer();
    // The page opens with "长" already in the box.
    auto page = openSearch("长");
    kit::SdlBackend backend;
    ASSERT_TRUE(backend.open());
    // A pump delivers the queued SDL events to the window.
    backend.pump();
    const auto& field = page->searchField()->Field();
    ASSERT_TRUE(field->isFirstResponder());

    compose("he");
    backend.pump();
    EXPECT_EQ(field->markedText(), "he");
    EXPECT_EQ(field->text(), "长") << "a composition is not yet text";
    // A composition alone must not open the suggestion list.
    EXPECT_TRUE(page->suggestTableview()->isHidden());

    // An empty composition ends the marked text before the commit adds "河".
    compose("");
    commit("河");
    backend.pump();
    EXPECT_EQ(field->text(), "长河");
    EXPECT_EQ(field->markedText(), "");
    EXPECT_FALSE(page->suggestTableview()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !page->suggestSearch().empty(); }));
    EXPECT_EQ(lastCall("suggestSearch")["Key"], kit::Value("长河"));
    // Exactly one suggestion call, for the committed text; the composition asked for nothing.
    EXPECT_EQ(callsOf("suggestSearch").size(), 1u) << "the composition asked for nothing";

    // A committed newline acts as the return key and submits the search.
    commit("\n");
    backend.pump();
    ASSERT_TRUE(waitFor([&] { return resultsSettled(*page) && !page->dataSearch().empty(); }));
    EXPECT_EQ(lastCall("search")["Key"], kit::Value("长河"));
}

} // namespace
