/*
 * Serves the outside-site pages that resolution chains send the client to. The page descriptions
 * come from the catalogue's resolution "Pages". servePage first checks the required headers, then
 * sends the body either GBK-encoded or under its own type or a UTF-8 type. A catch-all route
 * answers every other outside path with one fixed page.
 */
#include "devserver/OutsidePages.h"

#include "devserver/GbkText.h"

#include <httplib.h>

namespace devserver {

namespace {

void servePage(const kit::Value& page, const httplib::Request& request, httplib::Response& response)
{
    // Every required header must match exactly. The first header whose value differs gives 403,
    // and no part of the page body is sent.
    if (auto* required = page["RequireHeaders"].asDictionary()) {
        for (const auto& [name, value] : *required) {
            if (request.get_header_value(name) != value.stringValue()) {
                response.status = 403;
                response.set_content("<html><body>Forbidden</body></html>", "text/html");
                return;
            }
        }
    }
    auto body = page["Body"].stringValue();
    if (page["Charset"].stringValue() == "GBK") {
        // A body that cannot be encoded as GBK goes out empty rather than as UTF-8.
        response.set_content(GbkText::encode(body).value_or(std::string()), "text/html; charset=GBK");
        return;
    }
    auto type = page.contains("ContentType") ? page["ContentType"].stringValue()
                                             : std::string("text/html; charset=utf-8");
    response.set_content(body, type);
}

} // namespace

void OutsidePages::install(httplib::Server& server, std::shared_ptr<const Catalogue> catalogue)
{
    // This route is registered before the catch-all below, so that pages paths reach it. The
    // captured group is the page name, used as the key into "Pages".
    server.Get(R"(/outside/pages/(.+))", [catalogue](const httplib::Request& request, httplib::Response& response) {
        const auto& page = catalogue->resolution()["Pages"][request.matches[1].str()];
        if (page.isNull()) {
            response.status = 404;
            response.set_content("<html><body>Not Found</body></html>", "text/html");
            return;
        }
        servePage(page, request, response);
    });
    // Every other outside path gets the same fixed page, whatever it asks for.
    server.Get(R"(/outside/.*)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<html><head><title>外站播放页</title></head><body><p>这里是外站的视频播放页。</p></body></html>",
            "text/html; charset=utf-8");
    });
}

} // namespace devserver
