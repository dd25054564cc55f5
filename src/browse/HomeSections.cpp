/*
 * Trims a reply's home sections to what the home page shows: TwoTileRows takes up to kHomeSections
 * dictionaries from "Data"."data", and any section whose "HomeVideoList" is longer than
 * kSectionTiles gets a copy of its first kSectionTiles tiles instead.
 */
#include "src/browse/HomeSections.h"

#include "src/model/ListLimits.h"
#include "src/widgets/TwoTileRows.h"

kit::Array HomeSections::in(const kit::Value& reply)
{
    kit::Array sections = TwoTileRows::dictionariesIn(reply.at({ "Data", "data" }), ListLimits::kHomeSections);
    for (kit::Value& section : sections) {
        const kit::Array* tiles = section["HomeVideoList"].asArray();
        if (tiles && tiles->size() > ListLimits::kSectionTiles)
            section.set("HomeVideoList", kit::Array(tiles->begin(), tiles->begin() + ListLimits::kSectionTiles));
    }
    return sections;
}
