#pragma once

#include "kit/ui/IndexPath.h"

#include <memory>
#include <optional>

namespace kit {

class TableView;
class TableViewCell;

// Where a table's rows come from. The two counts-and-cells operations are required; the
// others are optional: their defaults do nothing, and an operation that answers with an
// optional answers nothing (the table's own setting applies) until a page overrides it.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    // A cell for the row, usually one of TableView::dequeueReusableCell; nullptr shows an
    // empty row.
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) = 0;

    virtual int numberOfSections(TableView&) { return 1; }
    // Whether the row takes part in editing (its selection mark); every row does unless told.
    virtual std::optional<bool> canEditRow(TableView&, const IndexPath&) { return std::nullopt; }
};

} // namespace kit
