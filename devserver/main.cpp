/*
 * Runs the development server from the command line. It parses options over the defaults, blocks
 * SIGINT and SIGTERM before any server thread starts, then starts the server. It may write the
 * app's settings, prints the addresses and stops the server when a signal arrives. It exits with 0
 * after help or a stop, 2 for bad options and 1 when the server fails to start.
 */
#include "devserver/CommandLine.h"
#include "devserver/DevServer.h"
#include "kit/base/Settings.h"

#include <csignal>
#include <iostream>

using namespace devserver;

namespace {

// Points the app's settings at this run, so that the app and the server agree on every address.
bool configureApp(const Addresses& addresses)
{
    auto& settings = kit::Settings::shared();
    // The chain stops at the first write that fails, leaving later keys as they were; the download
    // proxy shares the API base address.
    return settings.set("apiBaseUrl", addresses.base) && settings.set("webBaseUrl", addresses.web)
        && settings.set("downloadProxyBaseUrl", addresses.base) && settings.set("cloudVideoPrefix", addresses.cloud);
}

int waitForSignal()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    int received = 0;
    // This works only because main blocked these signals first; main does not use the returned
    // signal number.
    sigwait(&signals, &received);
    return received;
}

} // namespace

int main(int argc, char** argv)
{
    auto parsed = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), ServerOptions::defaults());
    if (parsed.showHelp) {
        std::cout << CommandLine::help();
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "nurrivideo-devserver: " << parsed.error << "\n(--help explains the options)\n";
        return 2;
    }

    // The listener threads inherit this mask, so that the signals reach sigwait alone.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // This must happen before the server is created and started, so every thread it starts
    // inherits the mask.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A write to a client that has closed its connection then fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    auto server = DevServer::create(*parsed.options);
    if (!parsed.options->quiet)
        server->onCall = [](const std::string& line) { std::cout << "api " << line << std::endl; };
    std::string error;
    if (!server->start(&error)) {
        std::cerr << "nurrivideo-devserver: " << error << "\n";
        return 1;
    }
    // clip-a.mp4 serves as the sign that media was made; the server runs either way.
    if (!std::filesystem::exists(parsed.options->mediaFolder / "clip-a.mp4"))
        std::cerr << "nurrivideo-devserver: no media in " << parsed.options->mediaFolder.string()
                  << " (run scripts/make-media); media routes answer 404\n";
    if (parsed.options->configureApp && !configureApp(server->addresses()))
        std::cerr << "nurrivideo-devserver: could not write the app's settings file\n";

    const auto& addresses = server->addresses();
    std::cout << "listening on " << addresses.host << "\n"
              << "cloud prefix " << addresses.cloud << "\n"
              << "api base " << addresses.base << "\n"
              << "web base " << addresses.web << "\n"
              << "proxy base " << addresses.base << std::endl;
    // Blocks until SIGINT or SIGTERM, then stops the server.
    waitForSignal();
    server->stop();
    return 0;
}
