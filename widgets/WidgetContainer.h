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
    int mAddFlags = 0;     // WF_* bits set
    int mRemoveFlags = 0;  // WF_* bits cleared (after the add)

    FlagsMod() {}
    FlagsMod(int add, int remove) : mAddFlags(add), mRemoveFlags(remove) {}
    // flags with the add bits set and the remove bits cleared.
    int Apply(int flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
};

// Flags handed down the update and draw passes. Nodes at or above the manager's base
// modal widget (in depth-first order) use the over flags, nodes below it the under flags.
// Each node applies its own FlagsMod to both on the way down and puts them back on the
// way up; mIsOver is set when a pass reaches the base modal widget and stays set.
struct ModalFlags
{
    int mOverFlags = 0;    // WF_* bits of the nodes from the base modal widget on
    int mUnderFlags = 0;   // WF_* bits of the nodes before it
    bool mIsOver = false;  // the pass has reached the base modal widget

    // The flags in force for the node being visited.
    int GetFlags() const { return mIsOver ? mOverFlags : mUnderFlags; }
};

// Contents: life | the rectangle and dirty marking | manager hand-over | the three passes |
// children | fields. Everything runs on the main thread. A node owns the list of its
// children, not the children: whoever adds a widget deletes it (or RemoveAllWidgets with
// doDelete). Coordinates are the parent's unless a note says otherwise.
class WidgetContainer
{
public:
    typedef std::list<Widget*> WidgetList;

    // A detached node: no manager, no parent, no children, a 0 x 0 rectangle at (0, 0).
    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    // Frees the child list; deletes no child.
    virtual ~WidgetContainer();

    // ---- The rectangle and dirty marking ----
    // (mX, mY, mWidth, mHeight).
    virtual Rect GetRect();
    // Whether the two rectangles (in the same parent's coordinates) overlap; rectangles
    // that only touch do not.
    virtual bool Intersects(WidgetContainer* other);
    // A child needs redrawing: nothing when it is dirty already; else this node is marked
    // (MarkDirty) and the child's flag set. In the root (no parent) the change also marks
    // the top-level widgets it touches: a child with alpha goes on as MarkDirtyFullChild,
    // any other marks the visible children above it that overlap it.
    virtual void MarkDirtyChild(Widget* child);
    // This node needs redrawing: tells the parent (MarkDirtyChild), or sets mDirty in the
    // root.
    virtual void MarkDirty();
    // A child's whole area changed (it moved, appeared, went or shows what lies below):
    // this node is marked (MarkDirtyFull) and the child's flag set, even when it was set
    // already. In the root the visible children below it that overlap it are marked,
    // nearest first, down to the first opaque one that covers its area (cut to the root)
    // at both corners, which is marked and ends the walk; then the child and the visible
    // children above it that overlap it.
    virtual void MarkDirtyFullChild(Widget* child);
    // This node's whole area changed: tells the parent (MarkDirtyFullChild), or sets mDirty
    // in the root.
    virtual void MarkDirtyFull();
    // This node (MarkDirty) and every node below it, whatever their state.
    void MarkAllDirty();

    // ---- Manager hand-over (called by AddWidget and RemoveWidget down the subtree) ----
    // The node joined manager's tree: each child takes the manager and passes it on, and
    // the node is marked dirty for it (a node without children is not marked).
    virtual void AddedToManager(WidgetManager* manager);
    // The node left manager's tree: the manager forgets each child (hover, capture, focus,
    // base modal widget, modal stack), the child passes it on and loses its manager; the
    // manager's popup-command and default-Tab widgets are cleared when they are this node.
    virtual void RemovedFromManager(WidgetManager* manager);

    // ---- The three passes (run by the manager from the root) ----
    // The node's own step of the update pass: counts mUpdateCnt. Widget and the controls
    // override it.
    virtual void Update();
    // The update pass over this subtree, once per fixed update: applies mWidgetFlagsMod;
    // with WF_MARK_DIRTY in force marks the node dirty; with WF_UPDATE calls Update at most
    // once per manager frame (a tree changed during the pass updates no node twice); then
    // the children in order, bottom first, safe against removals (WalkChildrenForUpdate);
    // reaching the manager's base modal widget sets flags->mIsOver. A node outside a
    // manager's tree stops after the dirty mark.
    virtual void UpdateAll(ModalFlags* flags);
    // The node's own step of the smooth-update pass; fraction is the part of the update
    // slot gone. Empty in the base.
    virtual void UpdateF(double fraction);
    // The smooth-update pass: as UpdateAll, without the dirty mark, and UpdateF runs
    // whenever WF_UPDATE is in force (no once-per-frame check).
    virtual void UpdateFAll(ModalFlags* flags, double fraction);
    // Draws the node itself, in its own coordinates. Empty in the base.
    virtual void Draw(Graphics* g);
    // The draw pass over this subtree, g translated to this node: first the manager's
    // deferred overlays of lower priority than mPriority; applies mWidgetFlagsMod; clips to
    // the node when mClip and WF_CLIP are in force; Draw when WF_DRAW is in force (inside
    // a saved state when there are children); then each visible child, bottom first, on a
    // copy of g translated to it, clearing the child's dirty flag. Children are drawn
    // whether or not they are dirty.
    virtual void DrawAll(ModalFlags* flags, Graphics* g);

    // ---- Children ----
    // Puts widget on top of the children: it takes this node's manager and parent; in a
    // manager's tree it gets AddedToManager and MarkDirtyFull and the manager looks for
    // the widget under the mouse again; then this node is marked dirty. Nothing when it is
    // a child already.
    void AddWidget(Widget* widget);
    // Takes widget out: in a manager's tree the manager forgets it (hover, capture, focus,
    // modal stack), it gets RemovedFromManager and its area is marked (MarkDirtyFullChild); it
    // loses its manager and parent; once it is out the manager looks for the widget under
    // the mouse again (once for a whole removal, whatever the handlers took out with it).
    // A running update pass goes on with the next child. Nothing when it is not a child.
    // The widget is not deleted.
    void RemoveWidget(Widget* widget);
    // Removes the children one by one from the bottom; recursive also empties each
    // removed child, doDelete deletes it.
    void RemoveAllWidgets(bool doDelete = false, bool recursive = false);
    // The topmost mouse-reachable widget at (x, y) (this node's coordinates). found is
    // set when the search met something that ends it (a hit, a disabled widget).
    // flags are the WF_* bits in force above this node; the search enters children only
    // with WF_ALLOW_MOUSE, and a child may be hit outside this node's rectangle. On a hit
    // the point in the widget's coordinates goes to widgetX, widgetY. Null when nothing
    // takes the point, or when the topmost widget there is disabled.
    Widget* GetWidgetAtHelper(int x, int y, int flags, bool* found, int* widgetX, int* widgetY);
    // True when a comes before b in depth-first drawing order (parents first); false when
    // b comes first or neither is in this subtree.
    bool IsBelow(Widget* a, Widget* b);
    // Moves widget to directly above refWidget, or to the top when refWidget is not a
    // child, then calls its OrderChanged. Nothing when widget is not a child.
    void PutInFront(Widget* widget, Widget* refWidget);
    // True when widget is a direct child.
    bool HasWidget(Widget* widget) const;
    // Calls visit for each child in list order, safe against children being added and
    // removed meanwhile, also by nested passes: each child still in the list is
    // visited once, a child removed before its turn is not, one added is visited at
    // the end.
    void WalkChildrenForUpdate(const std::function<void(Widget*)>& visit);

    // ---- Fields ----
    WidgetList mWidgets;                      // the children, first at the bottom, last on top (not owned)
    WidgetManager* mWidgetManager = nullptr;  // the manager of the tree this node is in; null when detached
    WidgetContainer* mParent = nullptr;       // the node this one is a child of; null for the root
    // A running walk of the child list by an update or smooth-update pass. Passes nest
    // (a child's update can run a modal loop, WaitForResult, that updates the tree
    // again), so each pass keeps its own position on the stack; removing a child moves
    // every position that stands on it to the next child.
    struct UpdatePosition
    {
        WidgetList::iterator mAt;          // the child being visited
        bool mListChanged = false;         // a removal has already moved mAt on
        UpdatePosition* mOuter = nullptr;  // the pass this one runs inside, or null
    };
    UpdatePosition* mUpdatePositions = nullptr;  // the innermost running pass; null when none
    int mLastWMUpdateCount = 0;                  // the manager frame in which Update last ran
    int mUpdateCnt = 0;                          // Update calls so far (a widget's own tick count)
    bool mDirty = false;                         // needs redrawing; cleared when it is drawn
    int mX = 0;                                  // the rectangle, in the parent's coordinates
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;    // does not cover its rectangle opaquely: what lies below is redrawn with it
    bool mClip = true;         // drawing is clipped to the rectangle when WF_CLIP is in force
    FlagsMod mWidgetFlagsMod;  // applied to the flags handed to this node and its subtree
    int mPriority = 0;         // deferred overlays of lower priority are drawn before this node

private:
    bool IsBelowHelper(Widget* a, Widget* b, bool* found);
    // Unlinks the node at it, keeping a running update pass on track.
    void Unlink(WidgetList::iterator it);
    WidgetList::iterator Find(Widget* widget);
};

}  // namespace Kite
