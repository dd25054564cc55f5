#pragma once

#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>

namespace kit {

class TableView;
class TableViewCell;
class View;

// What a table asks of and tells the page beside its rows' data: sizes, section header and
// footer views, display and selection. Every operation is optional; one that answers with an
// optional answers nothing until overridden, and the table's own height setting applies.
class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRow(TableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView&, int /*section*/) { return std::nullopt; }
    // Shown in the section's header (footer) area, as tall as its height says; nullptr for none.
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int /*section*/) { return nullptr; }

    // A cell is about to come on screen, laid out for its row.
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) { }
    // A tap selected (deselected) the row; selection from code tells nothing.
    virtual void didSelectRow(TableView&, const IndexPath&) { }
    virtual void didDeselectRow(TableView&, const IndexPath&) { }
};

} // namespace kit
