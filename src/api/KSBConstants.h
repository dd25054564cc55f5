#pragma once

#include <string>
#include <string_view>

// The addresses and names the app talks to and sends. They come from the settings file, so they
// are never part of the program text; none of them is ever logged or shown.

// The API server: "http://" and the host, no trailing slash.
std::string KSBApiBaseUrl();
// The web and picture server: "http://", the host, the port and "/NurriVideo", no trailing slash.
std::string KSBWebBaseUrl();
// The reverse-domain package name every request carries as "Package".
std::string KSBPackageName();
// The prefix of the cloud-video service's addresses: 21 characters, or 22 with a 5-digit port.
std::string KSBCloudVideoPrefix();
// The download proxy: "http://" and its host, no trailing slash.
std::string KSBDownloadProxyBaseUrl();
// What the download proxy's address puts before and after the play address: the proxy reads the
// play address directly followed by "?ref=".
inline constexpr std::string_view KSBDownloadProxyPath = "/hack/flv/download?url=";
inline constexpr std::string_view KSBDownloadProxyQuery = "?ref=brumlet&format=HIGH&f=android&v=2.2.0";
