/*
 * Keeps an ordered child list and runs tree work over it by recursion: hit tests from the top
 * child down, updates and drawing from the bottom child up. The passes share one ModalFlags
 * object, which each node changes for its subtree and then restores, while the mark for reaching
 * the base modal widget stays set. Dirty marks climb through the parents to the root, where
 * overlaps between top-level widgets are worked out. Update walks register their position in the
 * node, so handlers may remove children in the middle of a pass.
 */
#include "widgets/WidgetContainer.h"

#include "graphics/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Kite {

namespace {

// Keeps the over and under flags a node received and applies its own mod to both;
// puts them back when the node returns.
class ScopedFlagsMod
{
public:
    ScopedFlagsMod(ModalFlags* flags, const FlagsMod& mod)
        : mFlags(flags), mOver(flags->mOverFlags), mUnder(flags->mUnderFlags)
    {
        // The add comes before the remove: flags 0x05 with add 0x02 and remove 0x01 become 0x07,
        // then 0x06. Both sets are changed because the pass may reach the base modal widget inside
        // this subtree and switch from one to the other.
        flags->mOverFlags = mod.Apply(flags->mOverFlags);
        flags->mUnderFlags = mod.Apply(flags->mUnderFlags);
    }
    ~ScopedFlagsMod()
    {
        // The saved values are put back because the mod cannot be undone from its result: a bit it
        // added may have been set before. mIsOver is left alone, so nodes visited later still see
        // that the boundary was passed.
        mFlags->mOverFlags = mOver;
        mFlags->mUnderFlags = mUnder;
    }

private:
    ModalFlags* mFlags;
    int mOver;
    int mUnder;
};

}  // namespace

WidgetContainer::WidgetContainer()
{}

WidgetContainer::~WidgetContainer()
{}

Rect WidgetContainer::GetRect()
{
    return Rect(mX, mY, mWidth, mHeight);
}

bool WidgetContainer::Intersects(WidgetContainer* other)
{
    // The comparisons count a shared edge as no overlap: with this node at x 0 and width 10, a
    // widget at x 10 is outside and one at x 9 overlaps.
    if (other->mX + other->mWidth <= mX)
        return false;
    if (other->mY + other->mHeight <= mY)
        return false;
    if (other->mX >= mX + mWidth)
        return false;
    return other->mY < mY + mHeight;
}

WidgetContainer::WidgetList::iterator WidgetContainer::Find(Widget* widget)
{
    return std::find(mWidgets.begin(), mWidgets.end(), widget);
}

bool WidgetContainer::HasWidget(Widget* widget) const
{
    return std::find(mWidgets.begin(), mWidgets.end(), widget) != mWidgets.end();
}

void WidgetContainer::Unlink(WidgetList::iterator it)
{
    // Must run before the erase, which invalidates iterators to this element. Nested passes may
    // stand on the same child, so the whole chain is checked.
    for (UpdatePosition* p = mUpdatePositions; p != nullptr; p = p->mOuter)
        if (p->mAt == it) {
            ++p->mAt;
            p->mListChanged = true;
        }
    mWidgets.erase(it);
}

void WidgetContainer::WalkChildrenForUpdate(const std::function<void(Widget*)>& visit)
{
    // The position lives on this call's stack and is linked into the node only while the loop
    // runs, so it has to be unhooked before returning.
    UpdatePosition position;
    position.mAt = mWidgets.begin();
    position.mOuter = mUpdatePositions;
    mUpdatePositions = &position;
    while (position.mAt != mWidgets.end()) {
        position.mListChanged = false;
        visit(*position.mAt);
        // With children A, B, C, if B removes itself during its visit, Unlink has already moved
        // mAt to C; a further step here would skip C.
        if (!position.mListChanged)
            ++position.mAt;
    }
    mUpdatePositions = position.mOuter;
}

void WidgetContainer::AddWidget(Widget* widget)
{
    // Only this node's list is searched, and no other list is changed, so a widget must be taken
    // out of its former parent before it is added here.
    if (HasWidget(widget))
        return;
    mWidgets.push_back(widget);
    // Manager and parent are set before the calls below, because MarkDirtyFull climbs through
    // mParent and AddedToManager may need both.
    widget->mWidgetManager = mWidgetManager;
    widget->mParent = this;
    if (mWidgetManager != nullptr) {
        widget->AddedToManager(mWidgetManager);
        widget->MarkDirtyFull();
        mWidgetManager->RecheckMouse();
    }
    MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget)
{
    if (!HasWidget(widget))
        return;
    // The local copy keeps the depth count balanced on one manager, even if a handler detaches
    // this node meanwhile.
    WidgetManager* manager = mWidgetManager;
    if (manager != nullptr) {
        // The widget (and whatever its handlers take out with it) is still linked while
        // the handlers run: the pointer is looked at again once it is out.
        manager->mRemovalDepth++;
        manager->WidgetGone(widget);
        manager->ForgetInModalStack(widget);
        widget->RemovedFromManager(manager);
        // Done while the widget is still in the list: the root looks up its place there to find
        // which neighbours lie below and above it.
        MarkDirtyFullChild(widget);
    }
    widget->mWidgetManager = nullptr;
    widget->mParent = nullptr;
    // The handlers above may have changed the list: look the widget up again.
    WidgetList::iterator it = Find(widget);
    if (it != mWidgets.end())
        Unlink(it);
    // What lay under the widget is now under a still pointer.
    if (manager != nullptr && --manager->mRemovalDepth == 0)
        manager->RecheckAfterRemoval();
}

void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive)
{
    while (!mWidgets.empty()) {
        Widget* widget = mWidgets.front();
        RemoveWidget(widget);
        // A child that refuses to leave would hold the loop forever.
        if (!mWidgets.empty() && mWidgets.front() == widget)
            mWidgets.pop_front();
        // The child is already detached here, so its own children leave without manager calls.
        // This must come before the delete. With doDelete but not recursive, the grandchildren are
        // not deleted by this loop.
        if (recursive)
            widget->RemoveAllWidgets(doDelete, recursive);
        if (doDelete)
            delete widget;
    }
}

void WidgetContainer::PutInFront(Widget* widget, Widget* refWidget)
{
    WidgetList::iterator it = Find(widget);
    if (it == mWidgets.end())
        return;
    // A running walk treats the move as a removal and goes on with the next child. A widget moved
    // up during its own visit can therefore be met again in that walk; the frame check in
    // UpdateAll keeps its Update from running twice.
    Unlink(it);
    WidgetList::iterator ref = Find(refWidget);
    if (ref == mWidgets.end())
        mWidgets.push_back(widget);
    else
        mWidgets.insert(std::next(ref), widget);
    widget->OrderChanged();
}

Widget* WidgetContainer::GetWidgetAtHelper(int x, int y, int flags, bool* found, int* widgetX, int* widgetY)
{
    *found = false;
    int effective = mWidgetFlagsMod.Apply(flags);
    Widget* baseModal = mWidgetManager != nullptr ? mWidgetManager->mBaseModalWidget : nullptr;
    for (WidgetList::reverse_iterator it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
        Widget* child = *it;
        // mMouseVisible is not tested here, so a child that lets the mouse through can still have
        // its own children hit. Descendants are tried before the child because they are drawn over
        // it.
        if ((effective & WF_ALLOW_MOUSE) && child->mVisible) {
            bool childFound = false;
            Widget* hit =
                child->GetWidgetAtHelper(x - child->mX, y - child->mY, effective, &childFound, widgetX, widgetY);
            // A null hit with childFound set means the search ended deeper down, for example at a
            // disabled widget, so lower siblings must not receive the point.
            if (hit != nullptr || childFound) {
                *found = true;
                return hit;
            }
            // The inset rectangle is in this node's coordinates, so x and y are used unshifted;
            // IsPointVisible needs local ones. For a child at (30, 10), the point (50, 40) becomes
            // (20, 30).
            if (child->mMouseVisible && child->GetInsetRect().Contains(x, y)) {
                *found = true;
                if (child->mDisabled)
                    return nullptr;
                if (child->IsPointVisible(x - child->mX, y - child->mY)) {
                    *widgetX = x - child->mX;
                    *widgetY = y - child->mY;
                    return child;
                }
                // Not visible at this point: the lower children are still searched, and the
                // caller stops at this node whatever they give.
            }
        }
        // Changes the flags only for the siblings still to come, which lie below the base modal
        // widget. If the mod removes WF_ALLOW_MOUSE, the rest of this list is passed over.
        if (child == baseModal && mWidgetManager != nullptr)
            effective = mWidgetManager->mBelowModalFlagsMod.Apply(effective);
    }
    return nullptr;
}

bool WidgetContainer::IsBelowHelper(Widget* a, Widget* b, bool* found)
{
    for (Widget* child : mWidgets) {
        // Testing a before b makes the answer true when both are the same widget. A parent is
        // compared before its children are entered, so it counts as below them. The starting node
        // itself is never compared.
        if (child == a) {
            *found = true;
            return true;
        }
        if (child == b) {
            *found = true;
            return false;
        }
        bool result = child->IsBelowHelper(a, b, found);
        if (*found)
            return result;
    }
    return false;
}

bool WidgetContainer::IsBelow(Widget* a, Widget* b)
{
    bool found = false;
    return IsBelowHelper(a, b, &found);
}

void WidgetContainer::MarkDirty()
{
    // The cast relies on AddWidget taking only Widget pointers: a node with a parent is a Widget,
    // while the root need not be one.
    if (mParent != nullptr)
        mParent->MarkDirtyChild(static_cast<Widget*>(this));
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyFull()
{
    if (mParent != nullptr)
        mParent->MarkDirtyFullChild(static_cast<Widget*>(this));
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyChild(Widget* child)
{
    // This test also ends the recursion among overlapping top-level widgets, since each one is
    // flagged before its neighbours are marked.
    if (child->mDirty)
        return;
    MarkDirty();
    child->mDirty = true;
    if (mParent != nullptr)
        return;

    // The root: a change of a top-level widget touches the widgets that it overlaps.
    if (child->mHasAlpha) {
        MarkDirtyFullChild(child);
        return;
    }
    WidgetList::iterator it = Find(child);
    if (it == mWidgets.end())
        return;
    // The marking spreads: if A is overlapped by B, and B by C, a change in A also marks C, even
    // where A and C do not touch.
    for (++it; it != mWidgets.end(); ++it) {
        Widget* above = *it;
        if (above->mVisible && above->Intersects(child))
            MarkDirtyChild(above);
    }
}

void WidgetContainer::MarkDirtyFullChild(Widget* child)
{
    MarkDirtyFull();
    child->mDirty = true;
    // Inside the tree only flags are set; the climb through MarkDirtyFull brings the top-level
    // ancestor to the root, and the overlap search below runs for that ancestor.
    if (mParent != nullptr)
        return;

    WidgetList::iterator pos = Find(child);
    if (pos == mWidgets.end())
        return;

    // Downwards, nearest first, until an opaque widget covers the changed area.
    if (pos != mWidgets.begin()) {
        // The area is cut to the root so that a background of exactly the root's size can count as
        // covering it. A child at x -10 with width 50 gives x0 = 0 and x1 = 40, so columns 0 and
        // 39 are tested.
        int x0 = std::max(child->mX, 0);
        int y0 = std::max(child->mY, 0);
        int x1 = std::min(child->mX + child->mWidth, mWidth);
        int y1 = std::min(child->mY + child->mHeight, mHeight);
        if (x1 <= x0 || y1 <= y0)
            x0 = y0 = x1 = y1 = 0;
        WidgetList::iterator it = pos;
        do {
            --it;
            Widget* below = *it;
            if (!below->mVisible)
                continue;
            if (!below->mHasTransparencies && !below->mHasAlpha && below->Contains(x0, y0) &&
                below->Contains(x1 - 1, y1 - 1)) {
                below->MarkDirty();
                break;
            }
            if (below->Intersects(child))
                MarkDirtyChild(below);
        } while (it != mWidgets.begin());
    }

    // Upwards from the child itself.
    for (WidgetList::iterator it = pos; it != mWidgets.end(); ++it) {
        // The first widget met is the child itself, whose flag is already set, so MarkDirtyChild
        // returns at once for it.
        Widget* w = *it;
        if (w->mVisible && w->Intersects(child))
            MarkDirtyChild(w);
    }
}

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (Widget* child : mWidgets) {
        // Set before the recursive call, so that the child's own MarkDirty stops at MarkDirtyChild
        // and no overlap search runs for it.
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

void WidgetContainer::AddedToManager(WidgetManager* manager)
{
    for (Widget* child : mWidgets) {
        child->mWidgetManager = manager;
        child->AddedToManager(manager);
        MarkDirty();
    }
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager)
{
    for (Widget* child : mWidgets) {
        manager->WidgetGone(child);
        manager->ForgetInModalStack(child);
        child->RemovedFromManager(manager);
        // Cleared only after the child's subtree has been handled, so code run by
        // RemovedFromManager can still reach the manager through the child.
        child->mWidgetManager = nullptr;
    }
    if (manager->mPopupCommandWidget == this)
        manager->mPopupCommandWidget = nullptr;
    if (manager->mDefaultTab == this)
        manager->mDefaultTab = nullptr;
}

void WidgetContainer::Update()
{
    mUpdateCnt++;
}

void WidgetContainer::UpdateAll(ModalFlags* flags)
{
    ScopedFlagsMod keep(flags, mWidgetFlagsMod);
    // Read after this node's mod and before any child runs, so the node's own step does not depend
    // on a boundary found inside its subtree.
    int effective = flags->GetFlags();
    if (effective & WF_MARK_DIRTY)
        MarkDirty();

    WidgetManager* manager = mWidgetManager;
    if (manager == nullptr)
        return;
    if ((effective & WF_UPDATE) && mLastWMUpdateCount != manager->mUpdateCnt) {
        // Recorded before the call, so a pass nested inside Update with the same manager count
        // does not enter it again.
        mLastWMUpdateCount = manager->mUpdateCnt;
        Update();
    }

    WalkChildrenForUpdate([&](Widget* child) {
        // Set before the descent, so the base modal widget itself already runs with the over
        // flags. Hidden children are updated too; visibility is not tested in this pass.
        if (child == manager->mBaseModalWidget)
            flags->mIsOver = true;
        child->UpdateAll(flags);
    });
}

void WidgetContainer::UpdateF(double fraction)
{
    (void)fraction;
}

void WidgetContainer::UpdateFAll(ModalFlags* flags, double fraction)
{
    ScopedFlagsMod keep(flags, mWidgetFlagsMod);
    int effective = flags->GetFlags();
    if (effective & WF_UPDATE)
        UpdateF(fraction);

    WidgetManager* manager = mWidgetManager;
    if (manager == nullptr)
        return;
    WalkChildrenForUpdate([&](Widget* child) {
        if (child == manager->mBaseModalWidget)
            flags->mIsOver = true;
        child->UpdateFAll(flags, fraction);
    });
}

void WidgetContainer::Draw(Graphics* g)
{
    (void)g;
}

void WidgetContainer::DrawAll(ModalFlags* flags, Graphics* g)
{
    WidgetManager* manager = mWidgetManager;
    if (manager != nullptr && mPriority > manager->mMinDeferredOverlayPriority)
        manager->DrawOverlays(mPriority);

    ScopedFlagsMod keep(flags, mWidgetFlagsMod);
    int effective = flags->GetFlags();
    // The clip stays on g after the return. A child draws on its parent's copy, so its clip does
    // not reach its siblings.
    if (mClip && (effective & WF_CLIP))
        g->ClipRect(0, 0, mWidth, mHeight);

    if (mWidgets.empty()) {
        if (effective & WF_DRAW)
            Draw(g);
        return;
    }
    if (effective & WF_DRAW) {
        // The saved state keeps changes made by Draw out of the copies handed to the children. A
        // node without children has no later drawing here to protect.
        g->PushState();
        Draw(g);
        g->PopState();
    }
    Widget* baseModal = manager != nullptr ? manager->mBaseModalWidget : nullptr;
    for (Widget* child : mWidgets) {
        if (!child->mVisible)
            continue;
        // Comes after the visibility test, so a hidden base modal widget does not switch the draw
        // pass to the over flags.
        if (child == baseModal)
            flags->mIsOver = true;
        Graphics childG(*g);
        childG.Translate(child->mX, child->mY);
        child->DrawAll(flags, &childG);
        // The parent clears the flag once the child's subtree is drawn; the root has no parent, so
        // this pass leaves its mDirty as it is.
        child->mDirty = false;
    }
}

}  // namespace Kite
