#pragma once

#include "kit/base/FileStore.h"
#include "kit/base/Value.h"
#include "kit/ui/Image.h"

#include <cstdlib>
#include <filesystem>

namespace kit::testing {

// Both decode slots taken while the object lives, as by two large pictures decoding in the
// background: nothing the main thread does meanwhile may wait for a decode.
struct HeldDecodes {
    Image::DecodeSlot first;
    Image::DecodeSlot second;
};

// A picture file of the sources (found through NV_SOURCE_DIR, which CTest sets), as bytes.
inline Data sourcePicture(const char* relativePath)
{
    const char* sources = std::getenv("NV_SOURCE_DIR");
    auto read = FileStore::read(std::filesystem::path(sources ? sources : ".") / relativePath);
    return Data(read.bytes.begin(), read.bytes.end());
}

} // namespace kit::testing
