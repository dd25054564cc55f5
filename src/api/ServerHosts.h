#pragma once

#include <string>
#include <string_view>

// Where the app's servers were over its runs, so that an address a download record kept from an
// earlier run is taken against the servers as the settings name them now. The local server takes
// the port of its run, so a relaunch on another port moves every server the records point at;
// the record keeps its address as it was made, and only the request goes to the current server.
//
// The hosts (with their ports) of the cloud-video, download-proxy and API servers are noted in the
// user defaults under "ServerHosts", each with the part it played last, the latest 32 kept.
class ServerHosts {
public:
    // The address with the host of an earlier run's server replaced by the host that server has
    // now, and likewise the play address inside a download-proxy address; the scheme and the rest
    // stay. An address of a current server, of an outside site or of any host the settings never
    // named stays as it is. Notes the current hosts first. Any thread.
    static std::string takenAgainstSettings(std::string_view address);

    // "127.0.0.1:8800" of "http://127.0.0.1:8800/NurriVideo/a.mp4": the host and its port; empty
    // when the address is not http or https.
    static std::string_view hostOf(std::string_view address);
};
