#pragma once

#include "devserver/Clock.h"
#include "devserver/FailureControl.h"
#include "devserver/StateStore.h"

#include <filesystem>
#include <string>

namespace devserver {

// A scenario: how a test or demo wants the server to behave, as JSON.
//   {
//     "failures": ["getHomeAd=error:维护中", "getVideoDetail=delay:2@1"],
//     "registration": {"IOSDownLoad": "0", "TuiGuang": null},   (null: leave the key out)
//     "clock": 1434000000                                        (or "real")
//   }
// Every member is optional.
class Scenario {
public:
    struct Targets {
        FailureControl& failures;
        StateStore& state;
        Clock& clock;
    };

    // False, with the reason in `error`, when the scenario is malformed; nothing is applied then.
    static bool apply(const kit::Value& scenario, Targets targets, std::string* error);
    static bool applyFile(const std::filesystem::path& path, Targets targets, std::string* error);
};

} // namespace devserver
