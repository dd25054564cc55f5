#pragma once

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// A program started with the test's environment (NURRIVIDEO_HOME included), its standard output
// read through a pipe and, when `errors` names a file, its standard error written there.
class Child {
public:
    Child(std::vector<std::string> arguments, const std::filesystem::path& folder = {},
        const std::filesystem::path& errors = {})
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        if (!folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        if (!errors.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                0600);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        m_output = ::fdopen(ends[0], "r");
    }
    ~Child()
    {
        end(SIGTERM);
        if (m_output)
            std::fclose(m_output);
    }

    bool started() const { return m_pid > 0 && m_output; }
    pid_t pid() const { return m_pid; }
    std::string readLine()
    {
        char line[512] = {};
        return m_output && std::fgets(line, sizeof(line), m_output) ? line : "";
    }
    std::string readAll()
    {
        std::string text;
        for (std::string line = readLine(); !line.empty(); line = readLine())
            text += line;
        return text;
    }
    // Ends the program at once, as a crash or the system would.
    void kill() { end(SIGKILL); }
    // Sends the signal and waits for the end: the exit status, or -1 when it did not exit normally.
    int end(int signal)
    {
        if (m_pid > 0)
            ::kill(m_pid, signal);
        return wait();
    }
    // The exit status, or -1 when the program did not exit normally.
    int wait()
    {
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid { 0 };
    FILE* m_output { nullptr };
};
