/*
 * Turns the argument list into ServerOptions and supplies the --help text. parse starts from the
 * given defaults and lets each option overwrite its field in order, so a later --port wins, while
 * each --fail adds one more rule. The first bad argument ends parsing with an error and no
 * options. help appends the control routes' own description.
 */
#include "devserver/CommandLine.h"

#include "devserver/ControlRoutes.h"

#include <charconv>

namespace devserver {

namespace {

// Accepts only a string that is wholly a decimal integer, with an optional minus sign; "", "12a"
// and values beyond long long give nullopt.
std::optional<long long> number(const std::string& text)
{
    long long value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// 0 passes here; the server treats port 0 as a request to choose a free port.
std::optional<int> port(const std::string& text)
{
    auto value = number(text);
    return value && *value >= 0 && *value <= 65535 ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

} // namespace

CommandLine::Result CommandLine::parse(const std::vector<std::string>& arguments, ServerOptions options)
{
    Result result;
    // Returns a copy of the result with the error set and options left empty, for an immediate
    // return.
    auto fail = [&](std::string error) {
        result.error = std::move(error);
        return result;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        // Help returns at once, before options are stored, so anything after it, even an invalid
        // option, is ignored.
        if (argument == "--help" || argument == "-h") {
            result.showHelp = true;
            return result;
        }
        if (argument == "--configure-app") {
            options.configureApp = true;
            continue;
        }
        if (argument == "--quiet") {
            options.quiet = true;
            continue;
        }
        // Every other argument takes a value, so a lone last argument fails here whether it is
        // unknown or only lacks its value.
        if (i + 1 == arguments.size())
            return fail("unknown option or missing value: " + argument);
        // The value is consumed even for an unknown option, which is then reported below.
        const auto& value = arguments[++i];
        if (argument == "--port") {
            auto p = port(value);
            if (!p)
                return fail("--port takes 0 to 65535");
            options.port = *p;
        } else if (argument == "--cloud-port") {
            auto p = port(value);
            if (!p || *p < 1000)
                return fail("--cloud-port takes a port of 4 or 5 digits, so that the cloud prefix has 21 or 22 "
                            "characters");
            options.cloudPort = *p;
        } else if (argument == "--data") {
            options.dataFolder = value;
        } else if (argument == "--media") {
            options.mediaFolder = value;
        } else if (argument == "--fail") {
            std::string error;
            // A rule that cannot be parsed ends parsing, with the parser's error appended after
            // the option and its value.
            auto rule = FailureRule::parse(value, &error);
            if (!rule)
                return fail("--fail " + value + ": " + error);
            options.failures.push_back(std::move(*rule));
        } else if (argument == "--scenario") {
            options.scenario = value;
        } else if (argument == "--ios-download") {
            options.iosDownload = value;
        } else if (argument == "--throttle") {
            auto kilobytes = number(value);
            // Zero and negative rates are refused.
            if (!kilobytes || *kilobytes < 1)
                return fail("--throttle takes kilobytes per second, at least 1");
            // For example, --throttle 64 gives 65536 bytes per second.
            options.throttleBytesPerSecond = static_cast<std::size_t>(*kilobytes) * 1024;
        } else if (argument == "--clock") {
            auto seconds = number(value);
            if (!seconds)
                return fail("--clock takes whole seconds since 1970");
            // Only whole seconds are accepted, and they are then stored as a double for the Clock.
            options.clock = static_cast<double>(*seconds);
        } else {
            return fail("unknown option: " + argument);
        }
    }
    // Options are set only when every argument was accepted.
    result.options = std::move(options);
    return result;
}

std::string CommandLine::help()
{
    // The defaults this text names are not set by parse, which only overwrites the ServerOptions
    // the caller passes in.
    return R"(nurrivideo-devserver: the local server NurriVideo talks to, with a sample catalogue.

It binds to 127.0.0.1 only and serves:
  /API/user /API/recommend /API/class /API/other /API/zhibo
                       the API: form POSTs with a Method and a Sign (MD5 of Method, Uid or, for
                       getUid, Device, and System); replies are Base64 of DES-CBC (PKCS#7) of the
                       JSON reply, as "text/plain", with the key and IV of the app's settings file
                       ($NURRIVIDEO_HOME/config/settings.json). A wrong Sign gets IsPost false.
  /media/...           clips, an HLS VOD, live windows, a throttled stream and broken media, with
                       Range support (also under /NurriVideo/media/ for play-URLs given as paths)
  /NurriVideo/...      pictures and the web pages (about us, questions, disclaimer)
  /outside/...         the outside pages of URL resolution (one in GBK, one that needs headers)
  /hack/flv/download   the download proxy (?url=PLAY-URL?ref=brumlet&format=HIGH&f=android&v=2.2.0)
  /control/...         steering and the request log (below)
and, on the port after it, the cloud-video host: the same /media/ routes under the prefix
"http://127.0.0.1:PORT+1" (21 or 22 characters: the port has 4 or 5 digits).

On start it prints, one per line:
  listening on 127.0.0.1:PORT
  cloud prefix http://127.0.0.1:CLOUDPORT
followed by the API, web and proxy bases. Stop it with Ctrl-C or SIGTERM.

Options:
  --port N             listen on port N (default 8800; 0 picks a free 4-digit port whose next
                       port is free too)
  --cloud-port N       the cloud host's port, 4 or 5 digits (default: port + 1)
  --data DIR           the catalogue folder (default: devserver/data of the sources,
                       or $NURRIVIDEO_DEVSERVER_DATA)
  --media DIR          the media folder made by scripts/make-media (default: $NURRIVIDEO_MEDIA,
                       else ${XDG_CACHE_HOME:-~/.cache}/nurrivideo-media)
  --fail RULE          a failure rule (repeatable), TARGET=MODE[:ARGUMENT][@COUNT]:
                         TARGET  a Method, ENDPOINT/Method (zhibo/getClass) or *
                         MODE    error[:TEXT] | refuse | garbage | notjson | status500 | html |
                                 delay:SECONDS | hang
                         @COUNT  only the next COUNT matching calls
                       e.g. --fail getVideoDetail=error:影片维护中 --fail 'getHomeAd=delay:3@1'
  --scenario FILE      a JSON scenario: {"failures": [RULE, ...], "registration": {"IOSDownLoad":
                       "0", ...}, "clock": SECONDS or "real"}
  --ios-download TEXT  the "IOSDownLoad" of the registration reply (default "1")
  --throttle KB        the throttled stream's rate in kilobytes per second (default 64)
  --clock SECONDS      stop the server clock at this time (live windows and schedules follow it)
  --configure-app      write the addresses (apiBaseUrl, webBaseUrl, downloadProxyBaseUrl,
                       cloudVideoPrefix) into the app's settings file, so the app talks to this run
  --quiet              no line per API call
  --help               this text

)" + ControlRoutes::help();
}

} // namespace devserver
