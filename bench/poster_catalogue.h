#pragma once

// A devserver of its own for the benches that show the app's real pages: a copy of the sample
// catalogue whose generated lists are one page of `count` videos, each with a poster of its own
// (a PNG in a media folder the bench makes), served over HTTP as the app meets them.

#include "kit/base/FileStore.h"
#include "kit/base/Json.h"
#include "kit/base/Settings.h"
#include "kit/base/Value.h"

#include <cairo.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace postercatalogue {

namespace fs = std::filesystem;

inline std::string posterName(int number)
{
    return "bench-poster-" + std::to_string(number) + ".png";
}

// `count` posters in `media`/pictures, each drawn by `draw(number)` into a Cairo surface and
// written as a PNG; made once and kept (a stamp names the count), since encoding them takes a while.
inline bool makePosters(const fs::path& media, int count, const std::function<cairo_surface_t*(int)>& draw)
{
    const fs::path stamp = media / (".posters-" + std::to_string(count));
    if (fs::exists(stamp))
        return true;
    std::error_code error;
    fs::create_directories(media / "pictures", error);
    for (int number = 0; number < count; ++number) {
        cairo_surface_t* poster = draw(number);
        const auto path = media / "pictures" / posterName(number);
        bool written = cairo_surface_write_to_png(poster, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(poster);
        if (!written)
            return false;
    }
    return kit::FileStore::writeAtomically(stamp, "");
}

// The sample catalogue in `data` with `count` more videos (ids from 50001, each the first sample
// video under a name and poster of its own) and lists that are those videos, all on page 1.
inline bool makeCatalogue(const fs::path& data, const fs::path& sample, int count)
{
    std::error_code error;
    fs::remove_all(data, error);
    fs::copy(sample, data, fs::copy_options::recursive, error);
    if (error)
        return false;
    auto videos = kit::Json::parse(kit::FileStore::read(data / "videos.json").bytes);
    auto lists = kit::Json::parse(kit::FileStore::read(data / "lists.json").bytes);
    if (!videos || !lists || videos->count() == 0)
        return false;
    const kit::Value model = (*videos)[0];
    kit::Array pool;
    for (int number = 0; number < count; ++number) {
        kit::Value video = model;
        const std::string id = std::to_string(50001 + number);
        video.set("Id", id);
        video.set("Picture", "/pictures/" + posterName(number));
        // Names of one line and of two, as a catalogue has them.
        video.set("Name",
            number % 3 ? "影片 " + id : "一部名字很长的电视剧 第" + std::to_string(number % 9 + 1) + "季");
        videos->append(std::move(video));
        pool.push_back(id);
    }
    lists->set("Pool", kit::Value(std::move(pool)));
    lists->set("PageSize", count);
    lists->set("Pages", 1);
    return kit::FileStore::writeAtomically(data / "videos.json", kit::Json::write(*videos))
        && kit::FileStore::writeAtomically(data / "lists.json", kit::Json::write(*lists));
}

// The devserver (`binary`) as a process of its own on a free port, on `data` and `media`, with its
// addresses written into the app's settings (NURRIVIDEO_HOME must be set); stopped when this goes.
class Server {
public:
    Server(const char* binary, const fs::path& data, const fs::path& media)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::execl(binary, binary, "--port", "0", "--data", data.c_str(), "--media", media.c_str(), "--quiet",
                "--configure-app", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(out[1]);
        // The first line ("listening on ...") comes once it listens and the settings are written.
        m_lines = ::fdopen(out[0], "r");
        char line[256];
        m_listening = m_lines && std::fgets(line, sizeof line, m_lines);
        if (m_listening)
            kit::Settings::shared().reload();
    }
    ~Server()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        if (m_lines)
            std::fclose(m_lines);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool listening() const { return m_listening; }

private:
    pid_t m_pid { -1 };
    // Its output, read up to the first line and kept open while it runs.
    std::FILE* m_lines { nullptr };
    bool m_listening { false };
};

} // namespace postercatalogue
