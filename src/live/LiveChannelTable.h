#pragma once

#include "kit/base/Value.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <functional>
#include <memory>

// The live player's channel table: the category's channels numbered from 1, each with the name and
// the programme the channel list gave for it (not refreshed here). A chosen row flashes grey and
// the table hides half a second later. Held by its page; main thread only.
class LiveChannelTable : public kit::TableViewDataSource,
                         public kit::TableViewDelegate,
                         public std::enable_shared_from_this<LiveChannelTable> {
public:
    // Told the channel the user chose.
    using Chosen = std::function<void(const kit::Value& channel)>;

    // A hidden table over `frame`, for `channels`.
    static std::shared_ptr<LiveChannelTable> make(kit::Rect frame, std::shared_ptr<const kit::Array> channels,
        Chosen chosen);
    LiveChannelTable(std::shared_ptr<const kit::Array> channels, Chosen chosen);

    const std::shared_ptr<kit::TableView>& tableView() const { return m_tableView; }
    // Shows the table within a short animation.
    void show();
    void hide();

    int numberOfRowsInSection(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    static constexpr double kShowDuration = 0.2;
    static constexpr double kRowFlashDuration = 0.3;
    static constexpr double kHidesAfter = 0.5;

private:
    std::shared_ptr<kit::TableView> m_tableView;
    std::shared_ptr<const kit::Array> m_channels;
    Chosen m_chosen;
};
