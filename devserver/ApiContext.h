#pragma once

#include "devserver/ApiDispatcher.h"
#include "devserver/Catalogue.h"
#include "devserver/Clock.h"
#include "devserver/PagedLists.h"
#include "devserver/ResolutionChains.h"
#include "devserver/StateStore.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace devserver {

// What the endpoint handlers answer from.
struct ApiContext {
    std::shared_ptr<const Catalogue> catalogue;
    std::shared_ptr<StateStore> state;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<const PagedLists> lists;
    std::shared_ptr<const ResolutionChains> chains;

    using Handler = kit::Value (*)(const ApiContext&, const ApiRequest&);
    // Registers an endpoint's Methods, each answered from this context.
    void install(ApiDispatcher& dispatcher, const char* endpoint,
        std::initializer_list<std::pair<const char*, Handler>> handlers) const;
};

} // namespace devserver
