#pragma once

#include <string>
#include <string_view>

namespace devserver {

// Where the server answers. The catalogue is written with placeholders ({BASE}, {WEB}, {CLOUD},
// {HOST}) that become these addresses when it is loaded, so every URL it hands out points back at
// the ports the server really listens on.
struct Addresses {
    std::string host;  // "127.0.0.1:8800"
    std::string base;  // "http://127.0.0.1:8800": the API, the download proxy, media and outside pages
    std::string web;   // base + "/NurriVideo": pictures and web pages
    std::string cloud; // "http://127.0.0.1:8801": the cloud-video host, 21 characters (22 on a 5-digit port)

    static Addresses forPorts(int port, int cloudPort);
    std::string substitute(std::string_view text) const;
};

} // namespace devserver
