#pragma once

#include "devserver/ApiContext.h"
#include "devserver/ApiDispatcher.h"

namespace devserver {

// "/API/class": categories, child categories and a category's filtered, paged grid.
class ClassApi {
public:
    static void install(ApiDispatcher& dispatcher, const ApiContext& context);

private:
    static kit::Value getVideoList(const ApiContext&, const ApiRequest&);
};

} // namespace devserver
