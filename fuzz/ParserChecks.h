#pragma once

// What must hold for any input given to a parser of outside input, shared by the fuzz targets
// and the replay of their corpus in the tests. Each check returns false when a property fails;
// a crash or sanitizer report fails by itself.

#include "kit/base/Json.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace fuzzcheck {

// Equal as values, with a NaN real equal to a NaN real: a list that holds one reads the same both
// ways, though NaN never equals itself.
inline bool sameValue(const kit::Value& a, const kit::Value& b)
{
    if (a.isReal() && b.isReal() && std::isnan(a.doubleValue()) && std::isnan(b.doubleValue()))
        return true;
    if (a.isArray() && b.isArray()) {
        const auto &left = *a.asArray(), &right = *b.asArray();
        return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), sameValue);
    }
    if (a.isDictionary() && b.isDictionary()) {
        const auto &left = *a.asDictionary(), &right = *b.asDictionary();
        return left.size() == right.size()
            && std::equal(left.begin(), left.end(), right.begin(),
                [](const auto& l, const auto& r) { return l.first == r.first && sameValue(l.second, r.second); });
    }
    return a == b;
}

// Whatever parses writes back to text that parses to the same value.
inline bool checkJson(std::string_view bytes)
{
    auto value = kit::Json::parse(bytes);
    if (!value)
        return true;
    return kit::Json::parse(kit::Json::write(*value)) == value;
}

// Whatever reads, strictly or with undecodable data read as missing, writes back in either form to
// bytes that read again; what reads strictly reads the same either way.
inline bool checkPropertyList(std::string_view bytes)
{
    using BadData = kit::PropertyList::BadData;
    auto strict = kit::PropertyList::read(bytes);
    auto lenient = kit::PropertyList::read(bytes, BadData::ReadsAsMissing);
    if (strict && !(lenient && sameValue(*strict, *lenient)))
        return false;
    if (!lenient)
        return true;
    return kit::PropertyList::read(kit::PropertyList::writeXml(*lenient)).has_value()
        && kit::PropertyList::read(kit::PropertyList::writeBinary(*lenient)).has_value();
}

inline bool checkKeyedArchive(std::string_view bytes)
{
    auto value = kit::KeyedArchive::unarchive(bytes);
    if (!value)
        return true;
    return kit::KeyedArchive::unarchive(kit::KeyedArchive::archive(*value)).has_value();
}

inline std::string_view bytesOf(const unsigned char* data, std::size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

} // namespace fuzzcheck
