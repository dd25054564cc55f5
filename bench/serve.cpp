// nurrivideo-bench-serve FOLDER PORT: serves a folder on 127.0.0.1 (byte ranges included), so the
// player and ffplay can be timed against the same loopback HTTP source.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: nurrivideo-bench-serve FOLDER PORT\n");
        return 2;
    }
    httplib::Server server;
    if (!server.set_mount_point("/", argv[1])) {
        std::fprintf(stderr, "no such folder: %s\n", argv[1]);
        return 1;
    }
    server.set_file_extension_and_mimetype_mapping("mp4", "video/mp4");
    return server.listen("127.0.0.1", std::atoi(argv[2])) ? 0 : 1;
}
