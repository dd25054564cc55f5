/*
 * Adds two GET routes to the HTTP server. One serves pages read from the catalogue folder's "web"
 * subfolder, with the addresses and the package filled in. The other serves pictures read from the
 * media folder. Either route answers 404 when its file cannot be read.
 */
#include "devserver/WebPages.h"

#include "kit/base/Files.h"

#include <httplib.h>

namespace devserver {

void WebPages::install(httplib::Server& server, std::shared_ptr<const Catalogue> catalogue,
    const std::filesystem::path& mediaFolder)
{
    // The name allows only letters, digits and underscores, so it cannot carry a path separator
    // out of the web folder.
    server.Get(R"(/NurriVideo/([A-Za-z0-9_]+)\.jsp)",
        [catalogue](const httplib::Request& request, httplib::Response& response) {
            auto file = kit::FileStore::read(catalogue->folder() / "web" / (request.matches[1].str() + ".html"));
            if (file.status != kit::FileStore::Status::Ok) {
                response.status = 404;
                return;
            }
            auto page = catalogue->addresses().substitute(file.bytes);
            // Each 9-character marker is replaced with the package query value; the next search
            // starts one place after the last match.
            for (auto at = page.find("{PACKAGE}"); at != std::string::npos; at = page.find("{PACKAGE}", at + 1))
                page.replace(at, 9, request.get_param_value("package"));
            response.set_content(page, "text/html; charset=utf-8");
        });
    server.Get(R"(/NurriVideo/pictures/([A-Za-z0-9_.-]+))",
        [mediaFolder](const httplib::Request& request, httplib::Response& response) {
            auto name = request.matches[1].str();
            // Answers bytes that are not an image under an image type, so a client's failing
            // decode can be exercised.
            if (name == "broken.png") {
                response.set_content("this is not a picture", "image/png");
                return;
            }
            auto file = kit::FileStore::read(mediaFolder / "pictures" / name);
            if (file.status != kit::FileStore::Status::Ok) {
                response.status = 404;
                return;
            }
            response.set_content(file.bytes, "image/png");
        });
}

} // namespace devserver
