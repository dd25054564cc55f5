/*
 * Builds the server's loopback addresses from its two ports and replaces the catalogue's
 * placeholders with them, one field per placeholder.
 */
#include "devserver/Addresses.h"

namespace devserver {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // Searching again from after the inserted text means a replacement that contains its own
    // placeholder is not replaced again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

Addresses Addresses::forPorts(int port, int cloudPort)
{
    Addresses addresses;
    addresses.host = "127.0.0.1:" + std::to_string(port);
    addresses.base = "http://" + addresses.host;
    addresses.web = addresses.base + "/NurriVideo";
    addresses.cloud = "http://127.0.0.1:" + std::to_string(cloudPort);
    return addresses;
}

std::string Addresses::substitute(std::string_view text) const
{
    std::string result(text);
    // Text with no brace holds no placeholder, so all four scans are skipped.
    if (result.find('{') == std::string::npos)
        return result;
    replaceAll(result, "{BASE}", base);
    replaceAll(result, "{WEB}", web);
    replaceAll(result, "{CLOUD}", cloud);
    replaceAll(result, "{HOST}", host);
    return result;
}

} // namespace devserver
