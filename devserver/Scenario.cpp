/*
 * Applies a test scenario to the server's failure rules, state and clock. A scenario is a JSON
 * object with optional "failures", "registration" and "clock" members. apply validates every
 * member before changing anything, so a scenario with any bad part leaves the targets untouched.
 * applyFile reads and parses the file first, and every failure is reported as text through the
 * optional error pointer.
 */
#include "devserver/Scenario.h"

#include "kit/base/Files.h"
#include "kit/base/Json.h"

#include <vector>

namespace devserver {

namespace {

bool fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return false;
}

} // namespace

bool Scenario::apply(const kit::Value& scenario, Targets targets, std::string* error)
{
    if (!scenario.isDictionary())
        return fail(error, "a scenario is a JSON object");
    std::vector<FailureRule> rules;
    if (const auto& failures = scenario["failures"]; !failures.isNull()) {
        if (!failures.isArray())
            return fail(error, "\"failures\" is a list of rules");
        for (const auto& text : *failures.asArray()) {
            auto rule = FailureRule::parse(text.stringValue(), error);
            // One rule that does not parse rejects the whole scenario.
            if (!rule)
                return false;
            rules.push_back(std::move(*rule));
        }
    }
    const auto& registration = scenario["registration"];
    if (!registration.isNull() && !registration.isDictionary())
        return fail(error, "\"registration\" is an object of texts");
    const auto& clock = scenario["clock"];
    if (!clock.isNull() && !clock.isNumber() && clock.stringValue() != "real")
        return fail(error, "\"clock\" is seconds since 1970 or \"real\"");

    // Changes start only here, once all three members have passed their checks. Rules are added to
    // those already held.
    for (auto& rule : rules)
        targets.failures.add(std::move(rule));
    if (auto* settings = registration.asDictionary())
        for (const auto& [key, value] : *settings)
            targets.state.overrideSetting(key, value.isNull() ? std::nullopt : std::optional(value.decimalText()));
    if (clock.isNumber())
        targets.clock.setManual(clock.doubleValue());
    else if (!clock.isNull())
        targets.clock.useRealTime();
    return true;
}

bool Scenario::applyFile(const std::filesystem::path& path, Targets targets, std::string* error)
{
    auto file = kit::FileStore::read(path);
    if (file.status != kit::FileStore::Status::Ok)
        return fail(error, "cannot read the scenario " + path.string());
    auto scenario = kit::Json::parse(file.bytes);
    if (!scenario)
        return fail(error, "the scenario is not JSON: " + path.string());
    return apply(*scenario, targets, error);
}

} // namespace devserver
