#pragma once

#include "kit/ui/IndexPath.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit {
class BarButtonItem;
class Button;
class TableView;
class View;
} // namespace kit

// The edit mode of the record lists (offline cache, a series' cache, watch history): the edit
// button on the right of the navigation bar, and the edit bar along the bottom of the page with
// "全选" and "删除". The edit button switches the list between browsing and editing; while editing,
// rows are selected and deselected by taps, "全选" selects every row or, pressed again, none, and
// "删除" hands the selection (in the order the rows were chosen) to the page, which deletes and then
// ends the mode. Every switch clears the selection and the select-all toggle.
//
// The page stays the table's delegate and passes every selection on (rowSelected, rowDeselected),
// acting on a tap itself when the edit mode did not take it. Main thread only.
class ListEditMode : public std::enable_shared_from_this<ListEditMode> {
public:
    // Builds the edit button and the edit bar (hidden) and adds the bar to `pageView`, whose top
    // lies under the status and navigation bars.
    static std::shared_ptr<ListEditMode> make(std::shared_ptr<kit::TableView> table, kit::View& pageView);

    // The navigation bar's right item, showing the edit button.
    std::shared_ptr<kit::BarButtonItem> barButtonItem() const;
    // The edit button of every list that edits (the favourites' too): 40 × 25, the image "最近-删除"
    // tinted white while browsing, the title "取消" without image while editing.
    static std::shared_ptr<kit::Button> makeEditButton();
    static void showEditing(kit::Button& editButton, bool editing);

    // The edit button's action: leaves the mode when the list is editing, else enters it. The bar
    // shows only while editing a list that has rows.
    void enterTheEditClick();
    // The page reloaded its rows: while editing, the bar comes with the first rows (a list read
    // after the mode was entered) and goes with the last.
    void rowsReloaded();
    // "全选": every row selected (in row order) or, when the toggle is on, none.
    void allSelectOrCancelClick();
    // The table's selections, taken only while editing: false while browsing, when the page acts on
    // the tap itself.
    bool rowSelected(const kit::IndexPath& indexPath);
    bool rowDeselected(const kit::IndexPath& indexPath);

    bool isEditing() const;
    // The selected rows in the order they were selected.
    const std::vector<kit::IndexPath>& editDataArray() const { return m_editDataArray; }
    bool selectAllOrNot() const { return m_selectAllOrNot; }

    // "删除" pressed: the page deletes what is selected, then calls enterTheEditClick to leave.
    std::function<void()> onDelete;
    // Told after every switch whether the edit bar now shows, so the page can hide what it keeps
    // in the bar's place.
    std::function<void(bool barShown)> onBarShown;

    const std::shared_ptr<kit::Button>& navDeleteButton() const { return m_navDeleteButton; }
    const std::shared_ptr<kit::View>& allSelAndDelView() const { return m_allSelAndDelView; }
    const std::shared_ptr<kit::Button>& allSelectBut() const { return m_allSelectBut; }
    const std::shared_ptr<kit::Button>& deleteBut() const { return m_deleteBut; }

private:
    explicit ListEditMode(std::shared_ptr<kit::TableView> table);
    void buildEditButton();
    void buildEditBar(kit::View& pageView);
    void resetSelection();
    void showCount();
    void showBar(bool shown);

    std::weak_ptr<kit::TableView> m_table;
    std::shared_ptr<kit::Button> m_navDeleteButton;
    std::shared_ptr<kit::View> m_allSelAndDelView;
    std::shared_ptr<kit::Button> m_allSelectBut;
    std::shared_ptr<kit::Button> m_deleteBut;
    std::vector<kit::IndexPath> m_editDataArray;
    bool m_selectAllOrNot { false };
};
