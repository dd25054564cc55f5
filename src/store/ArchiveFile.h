#pragma once

#include "kit/base/Value.h"

#include <optional>
#include <string_view>

// The pages' cache files in the caches folder that hold one list as a keyed archive: the last live
// categories ("Livefile.plist"), home ads ("advertise.plist"), home sections ("HomeType.plist") and
// categories ("channelFile.plist"), each a list of dictionaries, and the last hot search terms
// ("HOTSEARCH.plist", a list of texts). Only arrays, dictionaries, texts and numbers are read
// back; a file of another shape, or one that does not unarchive, counts as absent and is moved
// aside, so the next good reply writes a fresh one. Reads on the main thread; the pages' writes go
// to a serial queue of their own, so the main thread never waits for the disk.
class ArchiveFile {
public:
    ArchiveFile() = delete;

    enum class Elements { Dictionaries, Texts };

    static constexpr std::string_view kLiveFile = "Livefile.plist";
    static constexpr std::string_view kHotSearchFile = "HOTSEARCH.plist";
    static constexpr std::string_view kAdvertiseFile = "advertise.plist";
    static constexpr std::string_view kHomeTypeFile = "HomeType.plist";
    static constexpr std::string_view kChannelFile = "channelFile.plist";

    // The list the file holds; nothing when it is missing or counts as absent.
    static std::optional<kit::Array> readList(std::string_view fileName, Elements elements);
    // Archives the list and writes it atomically; nulls are left out, since the file keeps none.
    // False when the file could not be written (the old one stays).
    static bool writeList(std::string_view fileName, const kit::Array& list);
    // writeList in the background, after the writes stored before it: a cache that fails to be
    // written is only missing at the next launch.
    static void store(std::string_view fileName, kit::Array list);
};
