/*
 * Wires one list page's table and its optional edit mode together. addTable makes the page the
 * table's data source and delegate, and addEditMode gives the edit mode callbacks into the page
 * and puts its button in the navigation bar. Taps and reloads pass through the edit mode first.
 * addTable must run before addEditMode, which hands m_tableview on.
 */
#include "src/widgets/ListPage.h"

#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "src/widgets/ListEditMode.h"
#include "src/widgets/WeakCall.h"

ListPage::ListPage(double rowHeight)
    : m_rowHeight(rowHeight)
{
}

void ListPage::addTable()
{
    addTable(view()->bounds());
    // Set after the frame so the table keeps filling the view when the view's size changes.
    m_tableview->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
}

void ListPage::addTable(const kit::Rect& frame)
{
    m_tableview = kit::TableView::make(frame);
    // Passed as weak pointers, so the table does not keep the page alive.
    auto page = sharedFrom(this);
    m_tableview->setDataSource(std::weak_ptr<kit::TableViewDataSource>(page));
    m_tableview->setDelegate(std::weak_ptr<kit::TableViewDelegate>(page));
    view()->addSubview(m_tableview);
}

void ListPage::addEditMode()
{
    m_editMode = ListEditMode::make(m_tableview, *view());
    auto page = sharedFrom(this);
    // Through weakCall, so the edit mode, which the page owns, never keeps the page alive and
    // calls nothing once it has gone.
    m_editMode->onDelete = weakCall(page, &ListPage::deleteSelectDataClick);
    m_editMode->onBarShown = weakCall(page, &ListPage::editBarShown);
    navigationItem()->setRightBarButtonItem(m_editMode->barButtonItem());
}

void ListPage::reloadRows()
{
    m_tableview->reloadData();
    // Called after reloadData, so the edit mode's bar follows the rows just loaded.
    if (m_editMode)
        m_editMode->rowsReloaded();
}

std::vector<std::size_t> ListPage::selectedRows(std::size_t rowCount) const
{
    std::vector<std::size_t> rows;
    // Rows outside 0 to rowCount - 1 are dropped, order kept: with rowCount 3, a selection of rows
    // 2, 5, 0 gives 2, 0. m_editMode is read without a check, so the page must have an edit mode.
    for (const kit::IndexPath& indexPath : m_editMode->editDataArray())
        if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rowCount)
            rows.push_back(static_cast<std::size_t>(indexPath.row));
    return rows;
}

void ListPage::enterTheEditClick()
{
    m_editMode->enterTheEditClick();
}

void ListPage::allSelectOrCancelClick()
{
    m_editMode->allSelectOrCancelClick();
}

std::optional<double> ListPage::heightForRow(kit::TableView&, const kit::IndexPath&)
{
    return m_rowHeight;
}

std::optional<double> ListPage::heightForHeaderInSection(kit::TableView&, int)
{
    return 0.1;
}

void ListPage::didSelectRow(kit::TableView&, const kit::IndexPath& indexPath)
{
    // While editing, the edit mode takes the tap and returns true; otherwise, or on a page without
    // an edit mode, the row opens.
    if (m_editMode && m_editMode->rowSelected(indexPath))
        return;
    openRow(indexPath.row);
}

void ListPage::didDeselectRow(kit::TableView&, const kit::IndexPath& indexPath)
{
    if (m_editMode)
        m_editMode->rowDeselected(indexPath);
}
