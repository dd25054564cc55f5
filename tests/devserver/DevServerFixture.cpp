/*
 * Builds each devserver test's world and the client helpers its tests share. SetUp makes two
 * temporary folders, points NURRIVIDEO_HOME at one and fills the other with media of known bytes.
 * It then starts a server on a port the system picks, with its clock held at StartTime; TearDown
 * stops the server and deletes both folders. Tests reach the /API/ routes through signedForm, post
 * and call, and undo a reply with decrypt or decryptText, each step of which can fail on its own.
 * The at helper reads a nested reply member by a dotted path.
 */
#include "DevServerFixture.h"

#include "kit/base/Base64.h"
#include "kit/base/DesCbc.h"
#include "kit/base/Json.h"
#include "kit/base/Md5.h"
#include "kit/base/Settings.h"
#include "tests/support/ProcessState.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace devserver::testing {

namespace {

// mkdtemp replaces the trailing XXXXXX of the pattern in place; on failure the empty path comes
// back, which SetUp asserts against.
std::filesystem::path makeTempFolder(const char* pattern)
{
    std::string path = (std::filesystem::temp_directory_path() / pattern).string();
    return ::mkdtemp(path.data()) ? std::filesystem::path(path) : std::filesystem::path();
}

// Bytes that differ at every offset, so that a range cut in the wrong place shows.
std::string patternBytes(std::size_t size, unsigned seed)
{
    // Each byte is (i * 7 + seed) % 251, so clip-a.mp4 (seed 1) holds 8 at offset 1 and 189 at
    // offset 995.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + seed) % 251);
    return bytes;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // Parent folders come first, so nested names such as live/seg-000.ts can be written.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

void DevServerFixture::SetUp()
{
    m_home = makeTempFolder("nv-devserver-home-XXXXXX");
    m_media = makeTempFolder("nv-devserver-media-XXXXXX");
    ASSERT_FALSE(m_home.empty());
    ASSERT_FALSE(m_media.empty());
    ::setenv("NURRIVIDEO_HOME", m_home.c_str(), 1);
    // Reset only once NURRIVIDEO_HOME points at the new home, and again in TearDown, so no
    // process-wide state passes between tests.
    kit::testing::resetProcessState();

    writeFile(m_media / "clip-a.mp4", patternBytes(1000, 1));
    // Five 300-byte segments, seg-000 to seg-004 with seeds 10 to 14, which the live playlist
    // loops through.
    for (int i = 0; i < 5; ++i)
        writeFile(m_media / "live" / ("seg-00" + std::to_string(i) + ".ts"), patternBytes(300, 10 + i));
    writeFile(m_media / "hls" / "index.m3u8",
        "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.000000,\nseg-000.ts\n#EXT-X-ENDLIST\n");
    writeFile(m_media / "hls" / "seg-000.ts", patternBytes(200, 3));

    auto options = ServerOptions::defaults();
    // Port 0 lets the system choose a free port; the cloud host listens on the one after it.
    options.port = 0;
    options.mediaFolder = m_media;
    options.quiet = true;
    options.clock = StartTime;
    m_server = DevServer::create(options);
    std::string error;
    // A failed start ends SetUp here with the server's message, and the test body is not run.
    ASSERT_TRUE(m_server->start(&error)) << error;
}

void DevServerFixture::TearDown()
{
    // m_server is still null when SetUp failed before create.
    if (m_server)
        m_server->stop();
    m_server.reset();
    kit::testing::resetProcessState();
    ::unsetenv("NURRIVIDEO_HOME");
    // Removal errors go into ignored instead of being thrown from TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
    std::filesystem::remove_all(m_media, ignored);
}

Form DevServerFixture::signedForm(const std::string& method, Form own, const std::string& uid)
{
    // The common keys, then the form's own beside them (a common key wins).
    Form form { { "Method", method }, { "Platform", "ios" }, { "Version", "13" }, { "Package", "com.nurrivideo.app" },
        { "System", "1" } };
    // merge moves over only the keys the form lacks, so a clashing key stays behind in own and is
    // dropped.
    form.merge(own);
    // getUid is signed over the device id, filled in here only when the caller gave none; every
    // other method is signed over the uid, which is also sent as Uid.
    if (method == "getUid") {
        form.try_emplace("Device", "0A1B2C3D-0000-4000-8000-00000000CAFE");
        form["Sign"] = kit::Md5::hex(method + form["Device"] + "1");
    } else {
        form["Uid"] = uid;
        form["Sign"] = kit::Md5::hex(method + uid + "1");
    }
    return form;
}

httplib::Result DevServerFixture::post(const std::string& endpoint, const Form& form)
{
    // The ordered map becomes httplib form parameters, posted as a urlencoded body to
    // /API/<endpoint>.
    httplib::Params params(form.begin(), form.end());
    return client().Post(("/API/" + endpoint).c_str(), params);
}

kit::Value DevServerFixture::call(const std::string& endpoint, const std::string& method, Form own,
    const std::string& uid)
{
    auto result = post(endpoint, signedForm(method, std::move(own), uid));
    // A transport failure, a non-200 status, and a reply that does not decrypt or parse all give a
    // default kit::Value.
    if (!result || result->status != 200)
        return {};
    return decrypt(result->body).value_or(kit::Value());
}

std::optional<std::string> DevServerFixture::decryptText(const std::string& body)
{
    auto cipher = kit::Base64::decode(body);
    if (!cipher)
        return std::nullopt;
    auto& settings = kit::Settings::shared();
    // The body is Base64 of DES-CBC cipher text under the reply key and IV from the shared
    // settings; bad Base64 stops before decryption.
    return kit::DesCbc::decrypt(*cipher, settings.replyKeyBytes(), settings.replyIvBytes());
}

std::optional<kit::Value> DevServerFixture::decrypt(const std::string& body)
{
    auto text = decryptText(body);
    // Kept apart from decryptText so a test can tell a reply that decrypts to non-JSON from one
    // that does not decrypt.
    return text ? kit::Json::parse(*text) : std::nullopt;
}

httplib::Client DevServerFixture::client() const
{
    // A fresh client on each call, aimed at the loopback port the server reports.
    return httplib::Client("127.0.0.1", m_server->port());
}

httplib::Client DevServerFixture::cloudClient() const
{
    return httplib::Client("127.0.0.1", m_server->cloudPort());
}

kit::Value DevServerFixture::lastLogEntry() const
{
    // since(0) asks for the whole request log; an empty log gives a default value.
    auto entries = m_server->requestLog().since(0)["Entries"];
    return entries.count() ? entries[entries.count() - 1] : kit::Value();
}

std::string DevServerFixture::mediaBytes(const std::string& name) const
{
    std::ifstream file(m_media / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

const kit::Value& at(const kit::Value& value, const std::string& path)
{
    const kit::Value* current = &value;
    std::size_t from = 0;
    // Each dot-separated step is looked up in turn: "Data.data.0.Name" reads Data, then data, then
    // element 0 as an index because it is all digits, then Name.
    while (from <= path.size()) {
        auto dot = path.find('.', from);
        auto step = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        bool isIndex = !step.empty() && step.find_first_not_of("0123456789") == std::string::npos;
        // stoul only sees all-digit steps; an empty step, as after a trailing dot, is looked up as
        // the key "".
        current = isIndex ? &(*current)[static_cast<std::size_t>(std::stoul(step))] : &(*current)[step];
        if (dot == std::string::npos)
            break;
        from = dot + 1;
    }
    return *current;
}

} // namespace devserver::testing
