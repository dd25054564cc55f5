// Replays the decryption fuzz corpus: nothing may crash, and the seeds named "reply-" are
// well-formed replies that must decrypt.
#include "kit/base/Base64.h"
#include "kit/base/DesCbc.h"
#include "kit/base/FileStore.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

TEST(DecryptCorpusTest, ReplaysEverySeed)
{
    // The corpus is found under the source tree named by NV_SOURCE_DIR; the test stops at once if
    // it is not set.
    const char* root = std::getenv("NV_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    auto folder = std::filesystem::path(root) / "fuzz" / "corpus" / "decrypt";
    int seeds = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        auto input = kit::FileStore::read(entry.path());
        ASSERT_EQ(input.status, kit::FileStore::Status::Ok) << entry.path();
        std::optional<std::string> plain;
        // A seed that is not valid Base64 leaves plain empty, so it counts as not well-formed just
        // like one that fails to decrypt.
        if (auto cipher = kit::Base64::decode(input.bytes))
            plain = kit::DesCbc::decrypt(*cipher, "nurrivid", "12345678");
        bool wellFormed = entry.path().filename().string().starts_with("reply-");
        EXPECT_EQ(plain.has_value(), wellFormed) << entry.path().filename();
        ++seeds;
    }
    // Guards against an empty corpus folder, where the loop would check nothing and pass.
    EXPECT_GT(seeds, 0);
}
