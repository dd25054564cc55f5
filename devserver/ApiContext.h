#pragma once

#include "devserver/Catalogue.h"
#include "devserver/Clock.h"
#include "devserver/PagedLists.h"
#include "devserver/ResolutionChains.h"
#include "devserver/StateStore.h"

#include <memory>

namespace devserver {

// What the endpoint handlers answer from.
struct ApiContext {
    std::shared_ptr<const Catalogue> catalogue;
    std::shared_ptr<StateStore> state;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<const PagedLists> lists;
    std::shared_ptr<const ResolutionChains> chains;
};

} // namespace devserver
