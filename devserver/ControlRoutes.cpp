/*
 * Registers the /control routes on an httplib server and answers them in JSON. Each handler
 * captures the Parts by value, so it shares the failure rules, state, log, gate and clock objects
 * with the API and media routes. A change made here therefore applies to the requests that follow.
 * Bad input is answered with status 400 and an "error" message.
 */
#include "devserver/ControlRoutes.h"

#include "devserver/Scenario.h"
#include "kit/base/Json.h"

#include <httplib.h>

namespace devserver {

namespace {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Every answer is JSON text with a trailing newline; the status defaults to 200.
void answer(httplib::Response& response, const kit::Value& value, int status = 200)
{
    response.status = status;
    response.set_content(kit::Json::write(value, true) + "\n", "application/json; charset=utf-8");
}

// Errors come back as {"error": TEXT} with status 400.
void refuse(httplib::Response& response, const std::string& error)
{
    kit::Value value;
    value.set("error", error);
    answer(response, value, 400);
}

kit::Value clockState(const Clock& clock)
{
    kit::Value value;
    value.set("now", clock.now());
    value.set("manual", clock.isManual());
    return value;
}

// One handler serves both methods, so a query string and a form body reach the same parameters.
void route(httplib::Server& server, const std::string& path, Handler handler)
{
    server.Get(path, handler);
    server.Post(path, handler);
}

} // namespace

std::string ControlRoutes::help()
{
    return R"(Control routes (GET or POST; parameters in the query or a form body; answers in JSON):
  /control                       this text
  /control/fail?rule=RULE        add failure rules (one or more rule= parameters)
  /control/failures              the rules in force
  /control/clear                 drop every rule and registration change; let waiting requests go
  /control/release               let delayed, hanging and never-answering requests go
  /control/log?since=N           requests after number N: {"Next": N', "Entries": [...]}
  /control/log/clear             forget the log (numbers keep counting)
  /control/registration?KEY=TEXT change a registration setting (IOSDownLoad, NoticeContent, ...);
                                 remove=KEY leaves the key out of the getUid reply
  /control/clock?set=SECONDS     stop the clock at seconds since 1970; advance=SECONDS moves it on;
                                 real=1 goes back to real time
  /control/state                 registered devices, favourites, registration changes
  /control/scenario              POST a scenario (JSON body), as --scenario reads it
)";
}

void ControlRoutes::install(httplib::Server& server, Parts parts)
{
    route(server, "/control", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(help(), "text/plain; charset=utf-8");
    });
    route(server, "/control/fail", [parts](const httplib::Request& request, httplib::Response& response) {
        std::vector<FailureRule> rules;
        // Every rule is parsed before any is added, so one bad rule refuses the whole request and
        // leaves the rules as they were; with no rule parameter nothing changes and the current
        // rules are returned.
        for (std::size_t i = 0; i < request.get_param_value_count("rule"); ++i) {
            std::string error;
            auto rule = FailureRule::parse(request.get_param_value("rule", i), &error);
            if (!rule)
                return refuse(response, error);
            rules.push_back(std::move(*rule));
        }
        for (auto& rule : rules)
            parts.failures->add(std::move(rule));
        answer(response, parts.failures->describe());
    });
    route(server, "/control/failures", [parts](const httplib::Request&, httplib::Response& response) {
        answer(response, parts.failures->describe());
    });
    // Clearing also releases the gate, so requests held by a delay or hang rule do not stay
    // blocked once their rule is gone.
    route(server, "/control/clear", [parts](const httplib::Request&, httplib::Response& response) {
        parts.failures->clear();
        parts.state->clearOverrides();
        parts.gate->releaseAll();
        answer(response, parts.failures->describe());
    });
    route(server, "/control/release", [parts](const httplib::Request&, httplib::Response& response) {
        parts.gate->releaseAll();
        answer(response, kit::Dictionary {});
    });
    route(server, "/control/log", [parts](const httplib::Request& request, httplib::Response& response) {
        // A negative since is clamped to 0 before it becomes unsigned, rather than wrapping to a
        // huge number.
        answer(response,
            parts.log->since(static_cast<std::uint64_t>(
                std::max<std::int64_t>(0, kit::Value(request.get_param_value("since")).integerValue()))));
    });
    route(server, "/control/log/clear", [parts](const httplib::Request&, httplib::Response& response) {
        parts.log->clear();
        answer(response, kit::Dictionary {});
    });
    route(server, "/control/registration", [parts](const httplib::Request& request, httplib::Response& response) {
        for (const auto& [key, value] : request.params) {
            // remove=KEY names the setting to leave out; every other parameter sets its key to the
            // given text, e.g. ?IOSDownLoad=0&remove=NoticeContent does both.
            if (key == "remove")
                parts.state->overrideSetting(value, std::nullopt);
            else
                parts.state->overrideSetting(key, value);
        }
        answer(response, parts.state->describe()["registration"]);
    });
    route(server, "/control/clock", [parts](const httplib::Request& request, httplib::Response& response) {
        // The steps run in a fixed order whatever the query's order: set=100&advance=5 ends at
        // 105, and real=1 wins over both.
        if (request.has_param("set"))
            parts.clock->setManual(kit::Value(request.get_param_value("set")).doubleValue());
        if (request.has_param("advance"))
            parts.clock->advance(kit::Value(request.get_param_value("advance")).doubleValue());
        if (request.has_param("real"))
            parts.clock->useRealTime();
        answer(response, clockState(*parts.clock));
    });
    route(server, "/control/state",
        [parts](const httplib::Request&, httplib::Response& response) { answer(response, parts.state->describe()); });
    // POST only, since the scenario arrives as a JSON body.
    server.Post("/control/scenario", [parts](const httplib::Request& request, httplib::Response& response) {
        auto scenario = kit::Json::parse(request.body);
        // This message covers a parse failure; Scenario::apply may replace it with its own.
        std::string error = "the scenario is not JSON";
        if (!scenario || !Scenario::apply(*scenario, { *parts.failures, *parts.state, *parts.clock }, &error))
            return refuse(response, error);
        answer(response, parts.failures->describe());
    });
}

} // namespace devserver
