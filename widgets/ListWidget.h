#pragma once
// Lines of text, one per row, with the row under the pointer hilited, a selected row set
// by the owner, per-row colours and sorting. Lists linked by their parent and child
// pointers form columns that share rows: adding, removing, sorting, colouring, selecting
// and hiliting apply to the whole chain. A scroll bar, when attached, follows the rows
// and moves the list. Clicks on a row are reported; the list selects nothing by itself.

#include "core/Color.h"
#include "widgets/ScrollListener.h"
#include "widgets/Widget.h"

#include <string>
#include <vector>

namespace Kite {

class Font;
class ListListener;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener
{
public:
    // The font is not owned; it must outlive the list. listener may be null.
    ListWidget(int id, Font* font, ListListener* listener);
    ~ListWidget() override;

    // The row's text padded on the left with '0' to the numeric width, joined with the
    // child column's key (before it when mSortFromChild is set).
    virtual std::string SortKey(int index);
    // Bubble sort of the chain's rows on byte-wise keys; equal keys keep their order.
    virtual void SortLines(bool ascending = true);
    // Copy of the row's text; empty for a row that does not exist.
    virtual std::string LineAt(int index);
    // Inserts a row in every list of the chain (text here, "-" in the others). sorted
    // puts it before the first row greater without regard to letter case; otherwise it
    // goes last. Returns the row's index.
    virtual int AddLine(const std::string& text, bool sorted);
    // Changes this list only.
    virtual void SetLine(int index, const std::string& text);
    virtual int LineCount();
    // First row equal to the text, or -1.
    virtual int FindLine(const std::string& text);
    // Colours the row holding the text in every list of the chain.
    virtual void SetLineColor(const std::string& text, const Color& color);
    // Nothing for -1 or a row that does not exist.
    virtual void RemoveLine(int index);
    virtual void RemoveAllLines();
    // Widest row + 16.
    virtual int PreferredWidth();
    // Item height x rows + 8.
    virtual int PreferredHeight();
    virtual void SetSelection(int index);

    // Tells the listener the list was closed.
    void RemovedFromManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    // Keeps the child column and the scroll bar directly above the list.
    void OrderChanged() override;
    // Sets the page size (visible rows) and hands it to the scroll bar.
    void Resize(int x, int y, int width, int height) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    // A page back for a negative delta, forward for a positive one (with a scroll bar).
    void MouseWheel(int delta) override;
    // The scroll bar moved: the child column first, then this list.
    void ScrollPosition(int id, double position) override;

    // Tells the listener of a change only when notify is set.
    void SetHilite(int index, bool notify);
    // The row height: the item height, or the font's height when it is -1.
    int ItemHeight() const;
    // The first list of the chain.
    ListWidget* TopOfChain();

    int mId;
    Font* mFont;
    ScrollbarWidget* mScrollbar = nullptr;  // not owned
    int mJustify = 0;                       // 0 left, 1 centred, other values right
    std::vector<std::string> mLines;
    std::vector<Color> mLineColors;
    double mPosition = 0;  // first visible row, may be fractional
    double mPageSize = 0;  // visible rows
    int mHiliteIdx = -1;
    int mSelectIdx = -1;
    ListListener* mListListener;
    ListWidget* mParentList = nullptr;
    ListWidget* mChildList = nullptr;
    bool mSortFromChild = false;
    bool mDrawOutline = true;
    int mMaxNumericPlaces = 0;
    int mItemHeight;
    bool mDrawSelectWhenHilited = false;  // the hilited row gets the selection background too
    bool mDoFingerWhenHilited = true;
};

}  // namespace Kite
