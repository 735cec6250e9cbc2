/*
 * Shows rows of text that can be scrolled, hilited and selected. Lists linked through mParentList
 * and mChildList act as columns of one table: changes to the set of rows, their order, colours,
 * selection or hilite start at the top list and walk down, so that one index means the same row in
 * each column. Within a list, mLines and mLineColors are changed together and stay equally long.
 * Scroll position and page size are counted in rows and may be fractional. Pointer movement sets
 * the hilite, and a press reports whichever row is hilited.
 */
#include "widgets/ListWidget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/HostAccess.h"
#include "widgets/ListListener.h"
#include "widgets/ScrollbarWidget.h"

#include <algorithm>

namespace Kite {

namespace {

const int kListColors[][3] = {
    {255, 255, 255},  // background
    {255, 255, 255},  // outline
    {0, 0, 0},        // text of new rows
    {0, 192, 0},      // hilited text
    {0, 0, 128},      // selection background
    {255, 255, 255},  // selected text
};

// Byte comparison with the letters A-Z taken as a-z.
int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        // Read as unsigned, so bytes above 127 sort after the ASCII characters instead of before
        // them.
        int ca = static_cast<unsigned char>(a[i]);
        int cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb)
            return ca - cb;
    }
    // When one text begins the other, the shorter comes first: "ab" before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mFont(font), mListListener(listener), mItemHeight(font != nullptr ? font->GetHeight() : -1)
{
    SetColorsRGB(kListColors, 6);
}

ListWidget::~ListWidget()
{}

ListWidget* ListWidget::TopOfChain()
{
    ListWidget* top = this;
    // Ends at the list without a parent, so the links must not form a loop.
    while (top->mParentList != nullptr)
        top = top->mParentList;
    return top;
}

int ListWidget::ItemHeight() const
{
    if (mItemHeight != -1)
        return mItemHeight;
    // A height of -1 means the row height follows the font, and is 0 without one.
    return mFont != nullptr ? mFont->GetHeight() : 0;
}

std::string ListWidget::SortKey(int index)
{
    std::string key = LineAt(index);
    // Zeros in front make numbers compare by value as text: with 4 places "7" becomes "0007" and
    // sorts before "0012".
    if (static_cast<int>(key.size()) < mMaxNumericPlaces)
        key.insert(0, mMaxNumericPlaces - key.size(), '0');
    if (mChildList == nullptr)
        return key;
    // The recursion adds the columns below this one but none above it, so the list that SortLines
    // is called on decides the leading column.
    const std::string childKey = mChildList->SortKey(index);
    return mSortFromChild ? childKey + key : key + childKey;
}

void ListWidget::SortLines(bool ascending)
{
    const int n = LineCount();
    // Sorts row numbers next to their keys and leaves the lists alone until the order is final. An
    // order of 2, 0, 1 means that old row 2 becomes the first.
    std::vector<int> order(n);
    std::vector<std::string> keys(n);
    for (int i = 0; i < n; i++) {
        order[i] = i;
        keys[i] = SortKey(i);
    }
    for (int p = n - 1; p >= 1; p--) {
        for (int j = 0; j < p; j++) {
            const int c = keys[j].compare(keys[j + 1]);
            // Equal keys are not swapped, so such rows keep their order in both directions.
            if (ascending ? c > 0 : c < 0) {
                std::swap(keys[j], keys[j + 1]);
                std::swap(order[j], order[j + 1]);
            }
        }
    }
    for (ListWidget* list = TopOfChain(); list != nullptr; list = list->mChildList) {
        std::vector<std::string> lines;
        std::vector<Color> colors;
        for (int from : order) {
            // A column may have fewer rows than this one; the missing ones are passed over.
            if (from < static_cast<int>(list->mLines.size())) {
                lines.push_back(list->mLines[from]);
                colors.push_back(list->mLineColors[from]);
            }
        }
        list->mLines.swap(lines);
        list->mLineColors.swap(colors);
        list->MarkDirty();
    }
}

std::string ListWidget::LineAt(int index)
{
    if (index < 0 || index >= LineCount())
        return std::string();
    return mLines[index];
}

int ListWidget::AddLine(const std::string& text, bool sorted)
{
    int index = LineCount();
    // Goes before the first row that compares greater, hence after equal ones. The result is
    // sorted only if the existing rows already were.
    if (sorted) {
        for (int i = 0; i < LineCount(); i++) {
            if (CompareNoCase(mLines[i], text) > 0) {
                index = i;
                break;
            }
        }
    }
    const Color color = GetColor(2);
    for (ListWidget* list = TopOfChain(); list != nullptr; list = list->mChildList) {
        const int at = std::min(index, list->LineCount());
        // The other columns get "-" in the new row, to be replaced by calling SetLine on them.
        list->mLines.insert(list->mLines.begin() + at, list == this ? text : std::string("-"));
        list->mLineColors.insert(list->mLineColors.begin() + at, color);
        list->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(LineCount());
    return index;
}

void ListWidget::SetLine(int index, const std::string& text)
{
    if (index < 0 || index >= LineCount())
        return;
    // Changes this column alone and keeps the row's colour.
    mLines[index] = text;
    MarkDirty();
}

int ListWidget::LineCount()
{
    return static_cast<int>(mLines.size());
}

int ListWidget::FindLine(const std::string& text)
{
    for (int i = 0; i < LineCount(); i++)
        if (mLines[i] == text)
            return i;
    return -1;
}

void ListWidget::SetLineColor(const std::string& text, const Color& color)
{
    // The row is looked up by its exact text in this column, then coloured across the table. With
    // duplicates the first one is taken.
    const int index = FindLine(text);
    if (index == -1)
        return;
    for (ListWidget* list = TopOfChain(); list != nullptr; list = list->mChildList) {
        if (index < static_cast<int>(list->mLineColors.size()))
            list->mLineColors[index] = color;
        list->MarkDirty();
    }
}

void ListWidget::RemoveLine(int index)
{
    if (index < 0 || index >= LineCount())
        return;
    for (ListWidget* list = TopOfChain(); list != nullptr; list = list->mChildList) {
        // The index was checked against this column; a shorter one may not have the row.
        if (index < list->LineCount()) {
            list->mLines.erase(list->mLines.begin() + index);
            list->mLineColors.erase(list->mLineColors.begin() + index);
        }
        list->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(LineCount());
}

void ListWidget::RemoveAllLines()
{
    for (ListWidget* list = TopOfChain(); list != nullptr; list = list->mChildList) {
        list->mLines.clear();
        list->mLineColors.clear();
        // With no rows left, neither index may go on pointing at one.
        list->mHiliteIdx = -1;
        list->mSelectIdx = -1;
        list->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(0);
}

int ListWidget::PreferredWidth()
{
    int widest = 0;
    if (mFont != nullptr)
        for (const std::string& line : mLines)
            widest = std::max(widest, mFont->StringWidth(line));
    return widest + 16;
}

int ListWidget::PreferredHeight()
{
    // The 8 pixels are the margins of 4 above and below that Draw clips off. Ten rows of 12 need
    // 128, from which Resize gets back a page of exactly 10.
    return ItemHeight() * LineCount() + 8;
}

void ListWidget::SetSelection(int index)
{
    for (ListWidget* list = TopOfChain(); list != nullptr; list = list->mChildList) {
        // An index of -1 matches no row in Draw and so clears the selection.
        list->mSelectIdx = index;
        list->MarkDirty();
    }
}

void ListWidget::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    if (mListListener != nullptr)
        mListListener->ListClosed(mId);
}

void ListWidget::Draw(Graphics* g)
{
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, mWidth, mHeight);

    // Text is kept off all four edges, while the selection bars span the full width; both stay out
    // of the top and bottom margins when a row is partly scrolled away.
    Graphics textG(*g);
    textG.ClipRect(4, 4, mWidth - 8, mHeight - 8);
    textG.SetFont(mFont);
    Graphics barG(*g);
    barG.ClipRect(0, 4, mWidth, mHeight - 8);

    const int ih = ItemHeight();
    const int first = static_cast<int>(mPosition);
    // One row more than the page covers rows cut at both ends: position 2.5 with a page of 10
    // draws rows 2 to 13, if there are that many.
    const int last = std::min(first + static_cast<int>(mPageSize) + 1, LineCount() - 1);
    // Centres the text in rows of a set height: a 14-pixel font in a 20-pixel row moves down by 3.
    const int textOffset = mItemHeight == -1 || mFont == nullptr ? 0 : (mItemHeight - mFont->GetHeight()) / 2;
    for (int i = std::max(first, 0); i <= last; i++) {
        // At position 2.5 with rows of 12, row 2 starts at -6, half scrolled out.
        const int y = static_cast<int>((i - mPosition) * ih);
        if (i == mSelectIdx || (i == mHiliteIdx && mDrawSelectWhenHilited)) {
            barG.SetColor(GetColor(4));
            barG.FillRect(0, y + 4, mWidth, ih);
        }
        if (mFont == nullptr)
            continue;
        // Hilited text wins over selected text. If fewer than six colours are set, a selected row
        // keeps its own colour.
        if (i == mHiliteIdx)
            textG.SetColor(GetColor(3));
        else if (i == mSelectIdx && mColors.size() >= 6)
            textG.SetColor(GetColor(5));
        else
            textG.SetColor(mLineColors[i]);
        const int textWidth = mFont->StringWidth(mLines[i]);
        int x = mWidth - textWidth - 4;
        if (mJustify == 0)
            x = 4;
        else if (mJustify == 1)
            x = (mWidth - textWidth) / 2;
        textG.DrawString(mLines[i], x, mFont->GetAscent() + y + 4 + textOffset);
    }

    if (mDrawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
}

void ListWidget::OrderChanged()
{
    if (mWidgetManager == nullptr)
        return;
    // The child column and the scrollbar have to follow this list whenever it changes its place,
    // or it could cover them.
    if (mChildList != nullptr)
        mWidgetManager->PutInFront(mChildList, this);
    if (mScrollbar != nullptr)
        mWidgetManager->PutInFront(mScrollbar, this);
}

void ListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const int ih = ItemHeight();
    // Without a row height (a font that failed to load) one row counts as the page.
    mPageSize = ih > 0 && height > ih + 8 ? (height - 8.0) / ih : 1.0;
    if (mScrollbar != nullptr)
        mScrollbar->SetPageSize(mPageSize);
}

void ListWidget::MouseLeave()
{
    for (ListWidget* list = TopOfChain(); list != nullptr; list = list->mChildList) {
        list->SetHilite(-1, true);
        list->MarkDirty();
    }
    SetHostCursor(this, 0);
}

void ListWidget::MouseMove(int x, int y)
{
    (void)x;
    const int ih = ItemHeight();
    int row = -1;
    if (ih > 0) {
        // Reverses the placement in Draw: with rows of 20 and position 3, y = 50 gives 46 / 20 + 3
        // = 5.3, so row 5.
        row = static_cast<int>((y - 4) / static_cast<double>(ih) + mPosition);
        if (row < 0 || row >= LineCount())
            row = -1;
    }
    // Movement within one row causes no repaint and no notification.
    if (row == mHiliteIdx)
        return;
    for (ListWidget* list = TopOfChain(); list != nullptr; list = list->mChildList) {
        list->SetHilite(row, true);
        list->MarkDirty();
    }
    SetHostCursor(this, mHiliteIdx != -1 && mDoFingerWhenHilited ? 1 : 0);
}

void ListWidget::MouseDown(int x, int y, int clickCount)
{
    (void)x;
    (void)y;
    // Uses the row found by the last pointer movement, not the coordinates of the press.
    if (mHiliteIdx != -1 && mListListener != nullptr)
        mListListener->ListClicked(mId, mHiliteIdx, clickCount);
}

void ListWidget::MouseWheel(int delta)
{
    // One page per wheel step. No trough paging is started: its repeat would go on
    // paging for as long as the bar's last pressed point lies on that side of the thumb.
    if (mScrollbar == nullptr || delta == 0)
        return;
    // The sign of delta alone matters; negative values page back towards the first row.
    mScrollbar->SetValue(mScrollbar->mValue + (delta < 0 ? -mScrollbar->mPageSize : mScrollbar->mPageSize));
}

void ListWidget::ScrollPosition(int id, double position)
{
    // Passes the position down the chain but not up, so the columns stay level when the top list
    // receives the call.
    if (mChildList != nullptr)
        mChildList->ScrollPosition(id, position);
    mPosition = position;
    MarkDirty();
}

void ListWidget::SetHilite(int index, bool notify)
{
    const int old = mHiliteIdx;
    // Stored before the listener is told, so it finds the new row if it reads the list. Repainting
    // is left to the callers.
    mHiliteIdx = index;
    if (old != index && notify && mListListener != nullptr)
        mListListener->ListHiliteChanged(mId, old, index);
}

}  // namespace Kite
