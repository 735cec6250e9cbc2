#pragma once
// A node of the widget tree: an ordered list of children (first at the bottom, last on
// top), a rectangle in the parent's coordinates and the three tree passes (update,
// smooth update, draw) filtered by the widget flags and the modal boundary.

#include "core/Rect.h"

#include <functional>
#include <list>

namespace Kite {

class Graphics;
class Widget;
class WidgetManager;

// Widget flags.
enum {
    WF_UPDATE = 0x01,          // Update runs in the update pass (once per manager frame)
    WF_MARK_DIRTY = 0x02,      // marked dirty on every update pass
    WF_DRAW = 0x04,            // the node's own Draw runs in the draw pass
    WF_CLIP = 0x08,            // drawing is clipped to the node (when its mClip is set)
    WF_ALLOW_MOUSE = 0x10,     // hit testing descends into the children
    WF_ALLOW_KEYBOARD = 0x20,  // keyboard focus allowed
};

// Flags to add and to remove: (flags | add) & ~remove.
struct FlagsMod
{
    int mAddFlags = 0;
    int mRemoveFlags = 0;

    FlagsMod() {}
    FlagsMod(int add, int remove) : mAddFlags(add), mRemoveFlags(remove) {}
    int Apply(int flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
};

// Flags handed down the update and draw passes. Nodes at or above the manager's base
// modal widget (in depth-first order) use the over flags, nodes below it the under flags.
struct ModalFlags
{
    int mOverFlags = 0;
    int mUnderFlags = 0;
    bool mIsOver = false;

    int GetFlags() const { return mIsOver ? mOverFlags : mUnderFlags; }
};

class WidgetContainer
{
public:
    typedef std::list<Widget*> WidgetList;

    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    // Frees the child list; deletes no child.
    virtual ~WidgetContainer();

    virtual Rect GetRect();
    // Whether the two rectangles (in the same parent's coordinates) overlap.
    virtual bool Intersects(WidgetContainer* other);
    virtual void MarkDirtyChild(Widget* child);
    virtual void MarkDirty();
    virtual void MarkDirtyFullChild(Widget* child);
    virtual void MarkDirtyFull();
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateAll(ModalFlags* flags);
    virtual void UpdateF(double fraction);
    virtual void UpdateFAll(ModalFlags* flags, double fraction);
    virtual void Draw(Graphics* g);
    virtual void DrawAll(ModalFlags* flags, Graphics* g);

    void AddWidget(Widget* widget);
    void RemoveWidget(Widget* widget);
    // Removes the children one by one from the bottom; recursive also empties each
    // removed child, doDelete deletes it.
    void RemoveAllWidgets(bool doDelete = false, bool recursive = false);
    // The topmost mouse-reachable widget at (x, y) (this node's coordinates). found is
    // set when the search met something that ends it (a hit, a disabled widget).
    Widget* GetWidgetAtHelper(int x, int y, int flags, bool* found, int* widgetX, int* widgetY);
    // True when a comes before b in depth-first drawing order (parents first).
    bool IsBelow(Widget* a, Widget* b);
    void MarkAllDirty();
    // Moves widget to directly above refWidget, or to the top when refWidget is not a child.
    void PutInFront(Widget* widget, Widget* refWidget);
    bool HasWidget(Widget* widget) const;
    // Calls visit for each child in list order, safe against children being added and
    // removed meanwhile, also by nested passes: each child still in the list is
    // visited once, a child removed before its turn is not, one added is visited at
    // the end.
    void WalkChildrenForUpdate(const std::function<void(Widget*)>& visit);

    WidgetList mWidgets;
    WidgetManager* mWidgetManager = nullptr;
    WidgetContainer* mParent = nullptr;
    // A running walk of the child list by an update or smooth-update pass. Passes nest
    // (a child's update can run a modal loop, WaitForResult, that updates the tree
    // again), so each pass keeps its own position on the stack; removing a child moves
    // every position that stands on it to the next child.
    struct UpdatePosition
    {
        WidgetList::iterator mAt;
        bool mListChanged = false;  // a removal has already moved mAt on
        UpdatePosition* mOuter = nullptr;
    };
    UpdatePosition* mUpdatePositions = nullptr;  // the innermost running pass; null when none
    int mLastWMUpdateCount = 0;
    int mUpdateCnt = 0;
    bool mDirty = false;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    bool mClip = true;
    FlagsMod mWidgetFlagsMod;
    int mPriority = 0;

private:
    bool IsBelowHelper(Widget* a, Widget* b, bool* found);
    // Unlinks the node at it, keeping a running update pass on track.
    void Unlink(WidgetList::iterator it);
    WidgetList::iterator Find(Widget* widget);
};

}  // namespace Kite
