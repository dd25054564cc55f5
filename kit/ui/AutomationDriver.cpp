/*
 * Plays text scripts against the running app. runScriptText splits each line into words,
 * runCommand maps the first word to a driver action, and each action feeds input to the key window
 * or to Application::shared(), then calls the idle handler, which run() sets to pump the backend.
 * Views are found by walking the key window's visible tree and matching a ViewQuery parsed from
 * words such as text=, title=, class=, image= or tag=. Time passes through elapse(), which waits
 * while pumping on the real clock and steps from timer to timer on the manual clock, settling work
 * between steps. A script stops at its first failing line with that line's number and message, and
 * ends quietly once the application has terminated.
 */
#include "kit/ui/AutomationDriver.h"

#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <typeinfo>

namespace kit {

namespace {

// Moves per second of a pan: a 0.5 s pan sends ceil(0.5 × 60) = 30 Moved touches.
constexpr double kPanStepsPerSecond = 60;
// Seconds a wait command allows when the script gives none.
constexpr double kDefaultWaitSeconds = 5;

// Hidden and nearly transparent views, with everything inside them, are skipped. Subviews are
// visited last to first and before their parent, so a match in a later subview comes before one in
// an earlier subview, a child before its parent, and find() takes the first.
void collect(const std::shared_ptr<View>& view, const ViewQuery& query, std::vector<std::shared_ptr<View>>& found)
{
    if (view->isHidden() || view->alpha() < 0.01)
        return;
    const auto& subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        collect(*it, query, found);
    if (query.matches(*view))
        found.push_back(view);
}

// Whether a view that shows, or one inside it, still waits for what it is to show.
bool awaitsContent(const View& view)
{
    // Uses the same visibility rule as collect, so content awaited behind a hidden or transparent
    // view does not hold back a snapshot.
    if (view.isHidden() || view.alpha() < 0.01)
        return false;
    if (view.isAwaitingContent())
        return true;
    const auto& subviews = view.subviews();
    return std::any_of(subviews.begin(), subviews.end(), [](const auto& subview) { return awaitsContent(*subview); });
}

std::string number(double value)
{
    char text[32];
    // Values within 1e-9 of zero print as 0, so -0 and rounding noise such as 1e-15 stay out of
    // dumps; %g keeps at most six significant digits.
    std::snprintf(text, sizeof text, "%g", std::abs(value) < 1e-9 ? 0.0 : value);
    return text;
}

void dump(const View& view, int depth, std::ostringstream& out)
{
    // Frames are converted to window coordinates (the null target), so each line can be read
    // without adding up its parents' origins.
    Rect frame = view.convertRectTo(view.bounds(), nullptr);
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << AutomationDriver::className(view) << " ("
        << number(frame.x()) << ',' << number(frame.y()) << ',' << number(frame.width()) << ','
        << number(frame.height()) << ')';
    if (view.isHidden())
        out << " hidden";
    if (view.alpha() != 1)
        out << " alpha=" << number(view.alpha());
    if (view.tag() != 0)
        out << " tag=" << view.tag();
    AutomationProperties properties;
    view.automationProperties(properties);
    for (const auto& [name, value] : properties)
        out << ' ' << name << "=\"" << value << '"';
    out << '\n';
    for (const auto& subview : view.subviews())
        dump(*subview, depth + 1, out);
}

// Words of a script line: blanks separate them, double quotes keep blanks inside one (with \"
// and \\ inside quotes), and a line starting with # is a comment.
std::vector<std::string> split(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // A backslash takes the next character literally, whatever it is; a backslash at the
            // very end of a line is kept as it stands.
            if (c == '\\' && i + 1 < line.size())
                word += line[++i];
            else if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == '"') {
            // A quote starts or continues a word, so a""b gives ab, and "" alone gives an empty
            // word.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord && words.empty()) {
            break;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::optional<double> parseNumber(const std::string& text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects trailing text, infinities and NaN; from_chars also refuses a leading +.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<ViewQuery> parseQuery(const std::string& word)
{
    auto equals = word.find('=');
    // A word without =, or with an unknown key, matches by text as a whole: foo=bar looks for the
    // text foo=bar.
    if (equals == std::string::npos)
        return ViewQuery::byText(word);
    std::string key = word.substr(0, equals), value = word.substr(equals + 1);
    if (key == "text")
        return ViewQuery::byText(value);
    if (key == "title")
        return ViewQuery::byTitle(value);
    if (key == "class")
        return ViewQuery::byClass(value);
    if (key == "image")
        return ViewQuery::byImage(value);
    if (key == "tag") {
        auto tag = parseNumber(value);
        // tag=3 is accepted; tag=3.5 is refused because it is not a whole number.
        if (!tag || *tag != std::floor(*tag))
            return std::nullopt;
        return ViewQuery::byTag(static_cast<int>(*tag));
    }
    return ViewQuery::byText(word);
}

// Script names for keys; runCommand accepts shift+ before any of them to set extendSelection.
const std::map<std::string, Key, std::less<>> kKeys {
    { "return", Key::Return },
    { "backspace", Key::Backspace },
    { "delete", Key::Delete },
    { "left", Key::Left },
    { "right", Key::Right },
    { "line-start", Key::LineStart },
    { "line-end", Key::LineEnd },
    { "select-all", Key::SelectAll },
    { "copy", Key::Copy },
    { "cut", Key::Cut },
    { "paste", Key::Paste },
    { "escape", Key::Back },
    { "tab", Key::NextField },
    { "rotate", Key::Rotate },
    { "rotate-other-way", Key::RotateOtherWay },
    { "home", Key::Home },
    { "quit", Key::Quit },
};

const std::map<std::string, DeviceOrientation, std::less<>> kOrientations {
    { "portrait", DeviceOrientation::Portrait },
    { "upside-down", DeviceOrientation::PortraitUpsideDown },
    { "landscape-left", DeviceOrientation::LandscapeLeft },
    { "landscape-right", DeviceOrientation::LandscapeRight },
};

} // namespace

std::string AutomationDriver::className(const View& view)
{
    // Demangled with the C++ ABI's demangler; when that fails the mangled name is returned, and
    // free releases what the demangler allocated (freeing null does nothing).
    const char* mangled = typeid(view).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

std::shared_ptr<Window> AutomationDriver::window() const
{
    return Application::shared().keyWindow();
}

std::vector<std::shared_ptr<View>> AutomationDriver::findAll(const ViewQuery& query) const
{
    std::vector<std::shared_ptr<View>> found;
    if (auto key = window()) {
        // Layout runs first, so frames and subviews are current before anything is matched.
        key->layoutIfNeeded();
        collect(key, query, found);
    }
    return found;
}

std::shared_ptr<View> AutomationDriver::find(const ViewQuery& query) const
{
    auto found = findAll(query);
    return found.empty() ? nullptr : found.front();
}

bool AutomationDriver::tap(const ViewQuery& query)
{
    auto view = find(query);
    if (!view)
        return false;
    // The touch lands at the centre of the view's bounds, converted to window coordinates.
    tapAt(view->convertRectTo(view->bounds(), nullptr).center());
    return true;
}

bool AutomationDriver::doubleTap(const ViewQuery& query)
{
    auto view = find(query);
    if (!view)
        return false;
    doubleTapAt(view->convertRectTo(view->bounds(), nullptr).center());
    return true;
}

void AutomationDriver::tapAt(Point location)
{
    auto key = window();
    if (!key)
        return;
    // kTapHold seconds pass on the driver's clock between the touch going down and coming up.
    key->sendTouch(TouchPhase::Began, location);
    elapse(kTapHold);
    key->sendTouch(TouchPhase::Ended, location);
    idle();
}

void AutomationDriver::doubleTapAt(Point location)
{
    tapAt(location);
    // The gap is counted after the first tap's own idle, so the second tap follows kDoubleTapGap
    // later.
    elapse(kDoubleTapGap);
    tapAt(location);
}

void AutomationDriver::pan(Point from, Point to, double duration, double hold)
{
    auto key = window();
    if (!key)
        return;
    key->sendTouch(TouchPhase::Began, from);
    // A negative duration counts as 0 and still gives 2 steps. A 0.5 s pan makes 30 steps of 1/60
    // s each, and the last one lands exactly on the end point because f reaches 1.
    int steps = std::max(2, static_cast<int>(std::ceil(std::max(0.0, duration) * kPanStepsPerSecond)));
    for (int step = 1; step <= steps; ++step) {
        elapse(std::max(0.0, duration) / steps);
        double f = static_cast<double>(step) / steps;
        key->sendTouch(TouchPhase::Moved, { from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f });
    }
    // A positive hold keeps the finger still at the end point for that long before it lifts.
    if (hold > 0)
        elapse(hold);
    key->sendTouch(TouchPhase::Ended, to);
    idle();
}

void AutomationDriver::typeText(std::string_view text)
{
    Application::shared().handleText(text);
    idle();
}

void AutomationDriver::pressKey(Key key, bool extendSelection)
{
    Application::shared().handleKey(key, extendSelection);
    idle();
}

void AutomationDriver::scrollWheel(Point location, Point delta)
{
    Application::shared().handleScrollWheel(location, delta);
    idle();
}

void AutomationDriver::rotate(DeviceOrientation orientation)
{
    Device::current().setOrientation(orientation);
    idle();
}

void AutomationDriver::goHome()
{
    // Only ever leaves for the background; unlike Key::Home, it never toggles.
    Application::shared().enterBackground();
    idle();
}

void AutomationDriver::comeBack()
{
    Application::shared().enterForeground();
    idle();
}

bool AutomationDriver::advance(double seconds)
{
    return elapse(seconds);
}

bool AutomationDriver::settle()
{
    // Idling after the settle pumps the backend once more before the result is reported.
    bool settled = RunLoop::main().settle(kSettleLimit);
    idle();
    return settled;
}

bool AutomationDriver::waitFor(const ViewQuery& query, double realSecondsLimit)
{
    bool found = false;
    // Polls until the view appears, the app ends or the limit passes, pumping the backend each
    // time; only finding the view counts as success.
    RunLoop::main().runUntil(
        [&] {
            idle();
            found = find(query) != nullptr;
            return found || appEnded();
        },
        realSecondsLimit);
    return found;
}

bool AutomationDriver::appEnded()
{
    return Application::shared().isTerminated();
}

// On the manual clock the time moves to each timer in turn; the work in flight settles before the
// first step and after each one, so what a timer sets going lands before the next one fires. The
// window takes its events between steps as it does on the real clock, so a closed window, a
// signal or a quit key ends the time passing at once, however much of it the script asked for.
bool AutomationDriver::elapse(double seconds)
{
    auto& loop = RunLoop::main();
    // On the real clock the wait always reports settled; only the manual clock can tell whether
    // work settled.
    if (!loop.usesManualClock()) {
        loop.runUntil(
            [this] {
                idle();
                return appEnded();
            },
            seconds);
        return true;
    }
    bool settled = loop.settle(kSettleLimit);
    // Example: advance 10 with timers due at 2 and 7 steps 2, then 5, then the 3 left over; a
    // timer due at 12 stays in the future, and with no timer at all (next < 0) one step covers the
    // whole span.
    const double end = loop.now() + seconds;
    for (double left = seconds; left > 0; left = end - loop.now()) {
        idle();
        if (appEnded())
            break;
        const double next = loop.secondsUntilNextTimer();
        const bool last = next < 0 || next >= left;
        loop.advance(last ? left : next);
        // Every settle, including the one before time moved, has to succeed for the whole elapse
        // to report settled.
        settled = loop.settle(kSettleLimit) && settled;
        if (last)
            break;
    }
    idle();
    return settled;
}

void AutomationDriver::idle()
{
    // Without an idle handler, nothing gets pumped between driver steps.
    if (m_idle)
        m_idle();
}

std::string AutomationDriver::dumpTree() const
{
    auto key = window();
    if (!key)
        return {};
    key->layoutIfNeeded();
    std::ostringstream out;
    dump(*key, 0, out);
    return out.str();
}

// The window is drawn once what its pages are still to show has come (a web page, a player's first
// picture), as a person would look at it; what has not come within kSettleLimit is left out.
bool AutomationDriver::snapshot(const std::filesystem::path& path)
{
    RunLoop::main().runUntil(
        [this] {
            idle();
            auto key = window();
            // A missing window ends the wait at once, and the snapshot then fails.
            return !key || !awaitsContent(*key) || appEnded();
        },
        kSettleLimit);
    auto key = window();
    return key && Renderer::snapshot(*key, path);
}

AutomationDriver::ScriptResult AutomationDriver::runScript(const std::filesystem::path& path)
{
    std::ifstream file(path);
    if (!file)
        return { false, 0, "cannot read the script", {} };
    std::stringstream text;
    text << file.rdbuf();
    return runScriptText(text.str());
}

AutomationDriver::ScriptResult AutomationDriver::runScriptText(std::string_view script)
{
    ScriptResult result;
    int lineNumber = 0;
    size_t start = 0;
    // The <= lets a script without a final newline run its last line; a trailing newline adds one
    // empty line that split turns into no words.
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        std::string_view line = script.substr(start,
            end == std::string_view::npos ? std::string_view::npos : end - start);
        ++lineNumber;
        auto words = split(line);
        if (!words.empty()) {
            std::string error;
            // A bare dump appends the tree to the output that run() prints; dump with a file name
            // goes through runCommand instead.
            if (words[0] == "dump" && words.size() == 1)
                result.output += dumpTree();
            else
                error = runCommand(words);
            // The app is ending (a signal, the window closed, the quit key): the rest of the script
            // goes with it, and a step it cut short has not failed.
            if (appEnded())
                return result;
            // Output gathered before the failing line stays in the result.
            if (!error.empty())
                return { false, lineNumber, error, result.output };
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return result;
}

// Runs one command; an empty answer means it went well, else it says what went wrong.
std::string AutomationDriver::runCommand(const std::vector<std::string>& words)
{
    const std::string& command = words[0];
    // argument(i) is null past the last word, so a missing word reads as absent rather than out of
    // range.
    auto argument = [&](size_t i) -> const std::string* { return i < words.size() ? &words[i] : nullptr; };
    auto numberAt = [&](size_t i) { return argument(i) ? parseNumber(*argument(i)) : std::nullopt; };

    if (command == "tap" || command == "doubletap") {
        bool twice = command == "doubletap";
        // Two numbers mean a point, so tap 10 20 taps there; anything else is a query, so tap 10
        // looks for the text 10.
        if (auto x = numberAt(1), y = numberAt(2); x && y) {
            twice ? doubleTapAt({ *x, *y }) : tapAt({ *x, *y });
            return {};
        }
        auto query = argument(1) ? parseQuery(*argument(1)) : std::nullopt;
        if (!query)
            return "tap what?";
        bool tapped = twice ? doubleTap(*query) : tap(*query);
        return tapped ? std::string {} : "no view with " + query->description();
    }
    if (command == "pan") {
        auto x1 = numberAt(1), y1 = numberAt(2), x2 = numberAt(3), y2 = numberAt(4);
        if (!x1 || !y1 || !x2 || !y2)
            return "pan needs x1 y1 x2 y2 [seconds] [hold]";
        // Seconds default to 0.3 and hold to 0; a fifth word that is not a number also falls back
        // to 0.3.
        pan({ *x1, *y1 }, { *x2, *y2 }, numberAt(5).value_or(0.3), numberAt(6).value_or(0));
        return {};
    }
    if (command == "type") {
        if (!argument(1))
            return "type what?";
        typeText(*argument(1));
        return {};
    }
    if (command == "key") {
        // With no name, the empty string matches no key and reports unknown key; shift+ on its own
        // fails the same way.
        std::string_view name = argument(1) ? std::string_view(*argument(1)) : std::string_view();
        constexpr std::string_view kShift = "shift+";
        bool shift = name.starts_with(kShift);
        if (shift)
            name.remove_prefix(kShift.size());
        auto it = kKeys.find(name);
        if (it == kKeys.end())
            return "unknown key";
        pressKey(it->second, shift);
        return {};
    }
    if (command == "wheel") {
        auto x = numberAt(1), y = numberAt(2), dx = numberAt(3), dy = numberAt(4);
        if (!x || !y || !dx || !dy)
            return "wheel needs x y dx dy";
        scrollWheel({ *x, *y }, { *dx, *dy });
        return {};
    }
    if (command == "rotate") {
        auto it = argument(1) ? kOrientations.find(*argument(1)) : kOrientations.end();
        if (it == kOrientations.end())
            return "rotate to portrait, upside-down, landscape-left or landscape-right";
        rotate(it->second);
        return {};
    }
    if (command == "home") {
        goHome();
        return {};
    }
    if (command == "return") {
        comeBack();
        return {};
    }
    if (command == "advance") {
        auto seconds = numberAt(1);
        // Negative seconds are refused before any time passes.
        if (!seconds || *seconds < 0)
            return "advance needs seconds";
        return advance(*seconds) ? std::string {} : "background work did not settle";
    }
    if (command == "settle")
        return settle() ? std::string {} : "background work did not settle";
    if (command == "wait" || command == "expect") {
        auto query = argument(1) ? parseQuery(*argument(1)) : std::nullopt;
        if (!query)
            return command + " for what?";
        // wait keeps polling up to its limit (kDefaultWaitSeconds when none is given); expect
        // looks once, right away.
        bool found = command == "wait" ? waitFor(*query, numberAt(2).value_or(kDefaultWaitSeconds))
                                       : find(*query) != nullptr;
        return found ? std::string {} : "no view with " + query->description();
    }
    if (command == "dump") {
        std::ofstream file(*argument(1));
        file << dumpTree();
        return file ? std::string {} : "cannot write " + *argument(1);
    }
    if (command == "snapshot") {
        if (!argument(1))
            return "snapshot needs a file";
        // Any failure to render or write the picture is reported as not being able to write the
        // file.
        return snapshot(*argument(1)) ? std::string {} : "cannot write " + *argument(1);
    }
    return "unknown command " + command;
}

} // namespace kit
