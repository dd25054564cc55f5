/*
 * Works out the network status from kernel text files. systemStatus reads the IPv4 route table,
 * turns to the IPv6 one only when no IPv4 default route is found, then checks that interface's
 * operstate and uevent under /sys/class/net. The parsers take text rather than paths, so each can
 * be fed a table directly, while fileText does all the reading. Each line is split into fields
 * separated by spaces or tabs. A default route is one that is up, not rejected, has an all-zero
 * destination and mask or prefix length, and is not on lo; the lowest metric among these wins.
 */
#include "kit/net/RouteTable.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace kit {

namespace {

constexpr unsigned long routeUp = 0x0001;     // RTF_UP
constexpr unsigned long routeReject = 0x0200; // RTF_REJECT

// A missing or unreadable file gives empty text, which the parsers read as no routes and isUp
// reads as down.
std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs of spaces and tabs count as one separator, and leading or trailing ones make no empty
// fields: "  eth0\t00000000 " gives two fields. The views point into line and are valid only while
// its text lives.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start < line.size()) {
        auto begin = line.find_first_not_of(" \t", start);
        if (begin == std::string_view::npos)
            break;
        auto end = line.find_first_of(" \t", begin);
        if (end == std::string_view::npos)
            end = line.size();
        result.push_back(line.substr(begin, end - begin));
        start = end;
    }
    return result;
}

// The whole field must be hex: "0003" gives 3, while "3x", an empty field or a value past unsigned
// long gives nothing. A header word such as "Flags" also fails, which drops the header line.
std::optional<unsigned long> hexNumber(std::string_view text)
{
    unsigned long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Empty text is not all zeros, so a blank column never passes as a default destination.
bool isAllZeros(std::string_view text)
{
    return !text.empty() && text.find_first_not_of('0') == std::string_view::npos;
}

// Each line is handed over without its newline. A last line with no newline is still visited, and
// text ending in "\n" yields no extra empty line.
template<typename Visit>
void forEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        auto end = text.find('\n');
        visit(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

} // namespace

NetworkStatus RouteTable::systemStatus()
{
    // IPv6 is consulted only when IPv4 has no usable default route.
    auto interface = ipv4DefaultInterface(fileText("/proc/net/route"));
    if (!interface)
        interface = ipv6DefaultInterface(fileText("/proc/net/ipv6_route"));
    if (!interface)
        return NetworkStatus::None;
    auto folder = "/sys/class/net/" + *interface + "/";
    if (!isUp(fileText(folder + "operstate")))
        return NetworkStatus::None;
    // The uevent text is read only for an interface whose operstate says up.
    return isCellular(*interface, fileText(folder + "uevent")) ? NetworkStatus::Cellular : NetworkStatus::WiFi;
}

std::optional<std::string> RouteTable::ipv4DefaultInterface(std::string_view table)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
    std::optional<std::string> best;
    auto bestMetric = std::numeric_limits<unsigned long>::max();
    forEachLine(table, [&](std::string_view line) {
        auto columns = fields(line);
        // Lines with fewer than eight fields are skipped.
        if (columns.size() < 8)
            return;
        auto flags = hexNumber(columns[3]);
        unsigned long metric = 0;
        // This table's metric is decimal, while the IPv6 table's metric is hex.
        auto [end, error] = std::from_chars(columns[6].data(), columns[6].data() + columns[6].size(), metric);
        if (!flags || error != std::errc() || !(*flags & routeUp) || (*flags & routeReject))
            return;
        if (!isAllZeros(columns[1]) || !isAllZeros(columns[7]) || columns[0] == "lo")
            return;
        // Strict less-than keeps the earlier line on a tie. With eth0 at metric 100 and wlan0 at
        // 600, eth0 is chosen.
        if (!best || metric < bestMetric) {
            best = std::string(columns[0]);
            bestMetric = metric;
        }
    });
    return best;
}

std::optional<std::string> RouteTable::ipv6DefaultInterface(std::string_view table)
{
    // Destination PrefixLength Source PrefixLength NextHop Metric RefCnt Use Flags Iface
    std::optional<std::string> best;
    auto bestMetric = std::numeric_limits<unsigned long>::max();
    forEachLine(table, [&](std::string_view line) {
        auto columns = fields(line);
        if (columns.size() < 10)
            return;
        auto flags = hexNumber(columns[8]);
        auto metric = hexNumber(columns[5]);
        if (!flags || !metric || !(*flags & routeUp) || (*flags & routeReject))
            return;
        // An all-zero destination with prefix length "00" is ::/0.
        if (!isAllZeros(columns[0]) || !isAllZeros(columns[1]) || columns[9] == "lo")
            return;
        if (!best || *metric < bestMetric) {
            best = std::string(columns[9]);
            bestMetric = *metric;
        }
    });
    return best;
}

bool RouteTable::isCellular(std::string_view interfaceName, std::string_view uevent)
{
    // A name such as "wwan0" counts as cellular without reading uevent.
    if (interfaceName.starts_with("ww"))
        return true;
    bool cellular = false;
    forEachLine(uevent, [&](std::string_view line) {
        // Only an exact line matches; "DEVTYPE=wlan" does not.
        if (line == "DEVTYPE=wwan")
            cellular = true;
    });
    return cellular;
}

bool RouteTable::isUp(std::string_view operstate)
{
    // Only the first line is compared, so "up\n" reads as "up".
    auto state = operstate.substr(0, operstate.find('\n'));
    return state == "up" || state == "unknown";
}

} // namespace kit
