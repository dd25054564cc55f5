#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// The src/ folders a header of src/app may include from. The shell sits above the pages (the
// layers.* tests keep that order); it creates them in its sources only and names them in its
// headers by forward declaration, so what includes a shell header does not pull in every page.
const std::set<std::string> kBelowTheShell { "api", "app", "model", "store", "widgets" };

TEST(ShellHeaders, IncludeNoPageFolder)
{
    const std::filesystem::path app = std::filesystem::path(NV_SOURCE_ROOT) / "src" / "app";
    const std::string prefix = "#include \"src/";
    int headers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(app)) {
        if (entry.path().extension() != ".h")
            continue;
        ++headers;
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) {
            if (line.rfind(prefix, 0) != 0)
                continue;
            const std::string folder = line.substr(prefix.size(), line.find('/', prefix.size()) - prefix.size());
            EXPECT_TRUE(kBelowTheShell.count(folder)) << entry.path().filename() << ": " << line;
        }
    }
    EXPECT_GT(headers, 10) << "the shell's headers were not found under " << app;
}

} // namespace
