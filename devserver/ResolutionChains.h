#pragma once

#include "devserver/ApiRequest.h"
#include "devserver/Catalogue.h"

#include <memory>

namespace devserver {

// The server's half of resolving a play-URL of an outside site. Each chain of the catalogue
// answers the URLs that contain its "Match": the first getThirdVideoRequest names the first page to
// fetch, its headers and the steps to go; each later pass (sent with the remaining Step and the
// text of the page just fetched) names the next page; parseVideoUrl, sent with the last page's
// text, gives the playable URL. A pass whose Data lacks the token of the page it should carry is
// refused, so a client that did not really fetch and decode the page gets nowhere.
class ResolutionChains {
public:
    explicit ResolutionChains(std::shared_ptr<const Catalogue> catalogue);

    kit::Value thirdVideoRequest(const ApiRequest& request) const;
    kit::Value parseVideoUrl(const ApiRequest& request) const;

private:
    const kit::Value* chainFor(std::string_view url) const;
    bool carriesPage(const ApiRequest& request, const kit::Value& pageEntry) const;

    std::shared_ptr<const Catalogue> m_catalogue;
};

} // namespace devserver
