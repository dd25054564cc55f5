/*
 * Each regular file in the json, plist and keyed_archive seed folders is read whole and handed to
 * all three checks, whichever folder it came from, so each seed must pass every parser; each
 * folder must also hold at least one seed.
 */
#include "fuzz/ParserChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps each seed's bytes exactly as stored, including NUL and line endings.
    return { std::istreambuf_iterator<char>(in), {} };
}

// Every seed of the fuzz targets goes through every parser: none may crash, and each parser's
// own round-trip property must hold.
TEST(CorpusReplay, EverySeedIsParsedSafely)
{
    const char* sourceDir = std::getenv("NV_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr) << "NV_SOURCE_DIR names the source tree";
    for (const char* folder : { "json", "plist", "keyed_archive" }) {
        std::filesystem::path corpus = std::filesystem::path(sourceDir) / "fuzz" / "corpus" / folder;
        std::size_t seeds = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            if (!entry.is_regular_file())
                continue;
            ++seeds;
            std::string bytes = contents(entry.path());
            EXPECT_TRUE(fuzzcheck::checkJson(bytes)) << entry.path();
            EXPECT_TRUE(fuzzcheck::checkPropertyList(bytes)) << entry.path();
            EXPECT_TRUE(fuzzcheck::checkKeyedArchive(bytes)) << entry.path();
        }
        // Without this count, an empty or misnamed corpus folder would let the test pass while
        // checking nothing.
        EXPECT_GT(seeds, 0u) << corpus;
    }
}

} // namespace
