#include "kit/base/FileStore.h"
#include "kit/base/InstanceLock.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Finished {
    int status { -1 };
    std::string output;
    std::string errors;
};

// Runs the app to its end with the test's environment less the variables named in `unset`, and
// with the "NAME=value" entries of `set` in place of any of those names; what it prints goes to
// files in `folder`.
Finished runApp(std::vector<std::string> arguments, const std::filesystem::path& folder,
    std::vector<std::string> unset = {}, const std::vector<std::string>& set = {})
{
    for (const auto& entry : set)
        unset.push_back(entry.substr(0, entry.find('=')));
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string variable = *entry;
        bool dropped = false;
        for (const auto& name : unset)
            dropped |= variable.starts_with(name + "=");
        if (!dropped)
            environment.push_back(variable);
    }
    environment.insert(environment.end(), set.begin(), set.end());
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> list;
        for (auto& text : strings)
            list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    };
    arguments.insert(arguments.begin(), NV_APP_EXECUTABLE);
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    auto out = folder / "out.txt", err = folder / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Finished run;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = kit::FileStore::read(out).bytes;
    run.errors = kit::FileStore::read(err).bytes;
    return run;
}

class CommandLine : public kit::testing::TempHome { };

} // namespace

TEST_F(CommandLine, HelpAndVersionAnswerAndUnknownOptionsAreRefused)
{
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* printed;   // on standard output
        const char* complaint; // on standard error
    } cases[] = {
        { { "--help" }, 0, "--scale N", "" },
        { { "-h" }, 0, "NURRIVIDEO_HOME", "" },
        { { "--version" }, 0, "NurriVideo ", "" },
        { { "--headless", "--fast" }, 2, "", "unknown option '--fast'" },
        { { "--scale", "two" }, 2, "", "--scale wants a number" },
        { { "--scale", "9" }, 2, "", "--scale wants a number" },
        { { "--script" }, 2, "", "option --script needs a value" },
    };
    for (const auto& c : cases) {
        Finished run = runApp(c.arguments, home());
        std::string name = c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments.back() : "");
        EXPECT_EQ(run.status, c.status) << name;
        EXPECT_NE(run.output.find(c.printed), std::string::npos) << name << ": " << run.output;
        EXPECT_NE(run.errors.find(c.complaint), std::string::npos) << name << ": " << run.errors;
        if (c.status == 2) {
            EXPECT_EQ(run.output, "") << name;
        }
    }
}

// Without a display SDL would fall back on a driver that shows nothing; the app says why instead.
TEST_F(CommandLine, WithoutADisplayTheAppSaysSoAndExits)
{
    Finished run = runApp({}, home(), { "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER" });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("No display is available"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("--headless"), std::string::npos) << run.errors;
}

// Only a home whose lock another copy holds is "already running"; a home the app cannot write to
// says so, naming the folder and the reason. A home under a plain file stands in for a read-only
// one, since it refuses a root process too.
TEST_F(CommandLine, AHomeThatCannotBeWrittenIsNotTakenForAnotherCopy)
{
    ASSERT_TRUE(kit::FileStore::writeAtomically(home() / "plain", "not a folder"));
    const std::string unwritable = (home() / "plain" / "home").string();
    Finished refused = runApp({ "--headless" }, home(), {}, { "NURRIVIDEO_HOME=" + unwritable });
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("cannot write to the home folder " + unwritable + ": Not a directory"),
        std::string::npos)
        << refused.errors;
    EXPECT_EQ(refused.errors.find("already running"), std::string::npos) << refused.errors;

    const auto held = home() / "held";
    auto copy = kit::InstanceLock::acquire(held / ".instance.lock");
    ASSERT_EQ(copy.outcome, kit::InstanceLock::Outcome::Acquired);
    Finished busy = runApp({ "--headless" }, home(), {}, { "NURRIVIDEO_HOME=" + held.string() });
    EXPECT_EQ(busy.status, 1);
    EXPECT_NE(busy.errors.find("another NurriVideo is already running on " + held.string()), std::string::npos)
        << busy.errors;
}
