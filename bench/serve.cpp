// nurrivideo-bench-serve FOLDER PORT: serves the files of a folder on 127.0.0.1, byte ranges
// included, reading them piece by piece, so the player and ffplay can be timed against the same
// quick loopback HTTP source.

#include "arguments.h"

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: nurrivideo-bench-serve FOLDER PORT\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    httplib::Server server;
    server.Get(R"(/([\w.-]+))", [folder](const httplib::Request& request, httplib::Response& response) {
        auto path = folder / request.matches[1].str();
        std::error_code error;
        auto size = std::filesystem::file_size(path, error);
        if (error) {
            response.status = 404;
            return;
        }
        auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
        response.set_content_provider(size, "video/mp4",
            [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                std::vector<char> piece(std::min<std::size_t>(length, 256 * 1024));
                file->seekg(static_cast<std::streamoff>(offset));
                file->read(piece.data(), static_cast<std::streamsize>(piece.size()));
                return file->gcount() > 0 && sink.write(piece.data(), static_cast<std::size_t>(file->gcount()));
            });
    });
    return server.listen("127.0.0.1", bench::numberArgument<int>(argv[2], "PORT")) ? 0 : 1;
}
