/*
 * Runs the devserver executable as a child process with --port 0, --quiet and --configure-app. It
 * reads the first two lines of the child's standard output through a pipe, ends the child with
 * SIGTERM and expects exit status 0. The printed main port and cloud prefix are then compared with
 * the settings.json that --configure-app wrote under the temporary NURRIVIDEO_HOME.
 */
#include "kit/base/Files.h"
#include "kit/base/Json.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn so the child inherits NURRIVIDEO_HOME.
extern char** environ;

namespace {

// The executable as scripts and end-to-end tests run it: its first lines say where it listens,
// and --configure-app points the app's settings at it.
TEST(DevServerExecutable, PrintsWhereItListensAndConfiguresTheApp)
{
    std::string home = (std::filesystem::temp_directory_path() / "nv-devserver-exe-XXXXXX").string();
    ASSERT_NE(::mkdtemp(home.data()), nullptr);
    ::setenv("NURRIVIDEO_HOME", home.c_str(), 1);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end becomes standard output and its unused read end is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const char* argv[] = { NV_DEVSERVER_EXECUTABLE, "--port", "0", "--quiet", "--configure-app", "--media",
        home.c_str(), nullptr };
    pid_t child = 0;
    // posix_spawn takes a non-const argument array, hence the cast.
    ASSERT_EQ(::posix_spawn(&child, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);

    FILE* output = ::fdopen(pipeEnds[0], "r");
    char line[256] = {};
    // fgets keeps the newline, which both patterns require; a missing line becomes "".
    std::string listening = std::fgets(line, sizeof(line), output) ? line : "";
    std::string cloud = std::fgets(line, sizeof(line), output) ? line : "";
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::fclose(output);

    std::smatch port, prefix;
    ASSERT_TRUE(std::regex_match(listening, port, std::regex(R"(listening on 127\.0\.0\.1:(\d+)\n)"))) << listening;
    ASSERT_TRUE(std::regex_match(cloud, prefix, std::regex(R"(cloud prefix (http://127\.0\.0\.1:\d{4})\n)"))) << cloud;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Written by --configure-app, so it only exists if the child ran that far before SIGTERM.
    auto settings = kit::Json::parse(
        kit::FileStore::read(std::filesystem::path(home) / "config" / "settings.json").bytes);
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)["apiBaseUrl"].stringValue(), "http://127.0.0.1:" + port[1].str());
    EXPECT_EQ((*settings)["cloudVideoPrefix"].stringValue(), prefix[1].str());
    ::unsetenv("NURRIVIDEO_HOME");
    std::filesystem::remove_all(home);
}

} // namespace
