// DDInterface: presentation (a flip in full screen, a blit to the window, timed
// against the beam when asked) and the software cursor drawn around it.
#include "display/DDInterface.h"

#include <algorithm>
#include <cstring>

#include "display/D3DInterface.h"
#include "display/DDImage.h"
#include "display/DisplayHost.h"

namespace Kite {

namespace {

// Brings the finished frame to the screen under mDisplayLock and keeps the software cursor on top
// of it. A present commits the drawn bits, picks one way from the mode and the host's options, and
// works with a source rectangle in client coordinates and a destination in screen coordinates.
// Except for the full-screen blit, the ways first take the pointer's latest position over as the
// drawn position, because the cursor drawing works from the drawn one. Between presents the cursor
// can be moved directly on the front surface, with the saved background and the compose area. The
// result of the chosen way decides what Redraw returns.
RECT ToRECT(const Rect& r)
{
    RECT rc = {r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight};
    return rc;
}

// Raises a flag for as long as it lives: every way out of a present lowers it.
class FlagScope
{
public:
    explicit FlagScope(std::atomic<bool>& flag) : mFlag(flag) { mFlag = true; }
    ~FlagScope() { mFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    std::atomic<bool>& mFlag;
};

}  // namespace

HRESULT DDInterface::Blit(LPDIRECTDRAWSURFACE dest, const RECT& destRect, LPDIRECTDRAWSURFACE src, const RECT& srcRect)
{
    // A missing surface becomes an error code, so callers may pass surface members that are still
    // null; nothing is copied then.
    if (!dest || !src)
        return DDERR_INVALIDOBJECT;
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    // Blt takes pointers to non-const rectangles, so it gets copies.
    RECT d = destRect;
    RECT s = srcRect;
    return dest->Blt(&d, src, &s, DDBLT_WAIT, &fx);
}

POINT DDInterface::ClientOrigin(bool screen) const
{
    POINT p = {0, 0};
    // The client point (0, 0) is turned into its place on the screen; with no window it stays (0,
    // 0).
    if (screen && mWindow)
        ClientToScreen(mWindow, &p);
    return p;
}

bool DDInterface::PrimarySize(int& width, int& height)
{
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_PIXELFORMAT | DDSD_HEIGHT | DDSD_WIDTH;
    // On failure width and height keep their values. The cursor code starts them at 0, so clipping
    // against the primary then leaves nothing to draw.
    if (!mFrontSurface || FAILED(mFrontSurface->GetSurfaceDesc(&desc)))
        return false;
    width = desc.dwWidth;
    height = desc.dwHeight;
    return true;
}

bool DDInterface::CursorArea(int x, int y, Rect& visible, Rect& area) const
{
    // With a 64 x 64 area and the pointer at (10, 20), full starts at (-22, -12), visible is (0,
    // 0) with size 42 x 52, and area is (22, 12) with the same size.
    Rect full(x - mCursorAreaWidth / 2, y - mCursorAreaHeight / 2, mCursorAreaWidth, mCursorAreaHeight);
    visible = full.Intersection(Rect(0, 0, mScreenWidth, mScreenHeight));
    if (visible.mWidth <= 0 || visible.mHeight <= 0) {
        visible = area = Rect();
        return false;
    }
    area = visible.Offset(-full.mX, -full.mY);
    return true;
}

bool DDInterface::CursorOverlap(int dx, int dy, Rect& overlap) const
{
    // The moved area lies at (dx, dy) in the old one. For a 64 x 64 area, dx = 10 and dy = -5 give
    // left 10, right 64, top 0, bottom 59, so an overlap of 54 x 59.
    int left = std::max(dx, 0);
    int right = std::min(mCursorAreaWidth + dx, mCursorAreaWidth);
    int top = std::max(dy, 0);
    int bottom = std::min(mCursorAreaHeight + dy, mCursorAreaHeight);
    if (right < left || bottom < top || (right - left <= 0 && bottom - top <= 0)) {
        overlap = Rect();
        return false;
    }
    overlap = Rect(left, top, right - left, bottom - top);
    // A shift by exactly the area's width or height passes the test above with an empty rectangle;
    // this turns it into false.
    return overlap.mWidth > 0 && overlap.mHeight > 0;
}

// Draws the cursor image centred in an area image at (x, y) of the area.
void DDInterface::DrawPointerInto(DDImage* image, int x, int y)
{
    if (!image || !mPointerImage)
        return;
    // The surface behind the image was filled by blits that did not go through the image, so its
    // bits are dropped and fetched again before drawing, and committed afterwards for the next
    // blit.
    image->ForgetBits();
    image->GetBits();
    Rect src(0, 0, mPointerImage->mWidth, mPointerImage->mHeight);
    image->Blt(mPointerImage, x, y, src, Color(255, 255, 255, 255), 0);
    image->CommitBits();
}

bool DDInterface::WaitsForVSync() const
{
    return mHost && mHost->WaitForVSync() && !mHost->SoftVSync();
}

DDInterface::PresentWay DDInterface::ChoosePresentWay(bool wholeScreen) const
{
    if (!mWindowed) {
        const bool popup = mHost && mHost->IsPopupOpen();
        // Without a host, page flipping is assumed and no popup is open.
        const bool pageFlip = !mHost || mHost->UsePageFlip();
        return (popup || !pageFlip) ? PresentWay::FullScreenBlit : PresentWay::Flip;
    }
    if (mDrawInVideoMemory)
        return PresentWay::WindowedVideoMemory;
    // A split that succeeds sets the count back to 0, so it takes three failures in a row to get
    // here with 3. The whole-window way then still waits for the vertical blank itself.
    if (WaitsForVSync())
        return mBeamWaitFailures < 3 ? PresentWay::WindowedSplit : PresentWay::WindowedWhole;
    // Comparing frames reads the whole draw surface: cheap in system memory, but in 3D
    // it is a render target in video memory, read back from the graphics card each time.
    if (m3DEnabled)
        return PresentWay::WindowedWhole;
    // PresentChanged takes no rectangle and compares the whole draw surface, so a part present
    // cannot use it.
    return wholeScreen ? PresentWay::WindowedChanged : PresentWay::WindowedWhole;
}

const char* DDInterface::PresentStep(PresentWay way)
{
    switch (way) {
    case PresentWay::FullScreenBlit:
        return "Redraw FullScreen Blt";
    case PresentWay::Flip:
        return "Redraw FullScreen Flip";
    default:
        return "Redraw Windowed";
    }
}

bool DDInterface::Redraw(const Rect* rect)
{
    AutoCrit hold(mDisplayLock);
    if (!mReady)
        return false;
    // Declared after the lock, so the flag falls before the lock is released. It is not raised at
    // all when the display is not ready.
    FlagScope presenting(mPresenting);
    if (m3DEnabled) {
        // A recorded Direct3D failure drops 3D: the owner starts the display again in 2D.
        if (!gD3DErrorText.empty()) {
            m3DEnabled = false;
            return false;
        }
        mRenderer->Flush();
    }
    // The pixels drawn into the screen image have to be in its surface before a present way reads
    // that surface.
    if (mScreenDDImage)
        mScreenDDImage->CommitBits();

    const Rect r = rect ? *rect : Rect(0, 0, mScreenWidth, mScreenHeight);
    const RECT src = ToRECT(r);
    const POINT origin = ClientOrigin(true);
    // With the client origin at (100, 50), a 30 x 40 part at (10, 20) has the source (10, 20)-(40,
    // 60) and the destination (110, 70)-(140, 110).
    const RECT dest = {src.left + origin.x, src.top + origin.y, src.right + origin.x, src.bottom + origin.y};
    const PresentWay way = ChoosePresentWay(rect == nullptr);
    // Only the changed-part present keeps its copy of what the window shows.
    if (way != PresentWay::WindowedChanged)
        mPresentedValid = false;
    HRESULT result;
    switch (way) {
    case PresentWay::FullScreenBlit:
        result = PresentFullScreenBlit(dest, src);
        break;
    case PresentWay::Flip:
        result = PresentFlip(src);
        break;
    case PresentWay::WindowedVideoMemory:
        result = PresentWindowedVideoMemory(dest, src);
        break;
    default:
        result = PresentDrawSurface(way, origin, dest, src);
        break;
    }
    // CheckResult returns true for a failure, hence the negation.
    return !CheckResult(result, PresentStep(way));
}

HRESULT DDInterface::PresentFullScreenBlit(const RECT& dest, const RECT& src)
{
    // The popup stays on the visible page: no flip, and no cursor over it.
    return Blit(mFrontSurface, dest, mWorkSurface, src);
}

HRESULT DDInterface::PresentFlip(const RECT& src)
{
    // When drawing in video memory the frame already lies in the back surface, and copying the
    // draw surface would overwrite it.
    if (!mDrawInVideoMemory)
        Blit(mBackSurface, src, mWorkSurface, src);
    mDrawnPointerX = mPointerX.load();
    mDrawnPointerY = mPointerY.load();
    DrawCursor(mBackSurface, true);
    return mFrontSurface->Flip(nullptr, DDFLIP_WAIT);
}

HRESULT DDInterface::PresentWindowedVideoMemory(const RECT& dest, const RECT& src)
{
    if (WaitsForVSync())
        mDirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    mDrawnPointerX = mPointerX.load();
    mDrawnPointerY = mPointerY.load();
    DrawCursor(mBackSurface, true);
    return Blit(mFrontSurface, dest, mBackSurface, src);
}

HRESULT DDInterface::PresentDrawSurface(PresentWay way, const POINT& origin, const RECT& dest, const RECT& src)
{
    // Where the window shows the cursor now: the cursor thread may have moved it
    // there since the last present.
    const Rect shownCursor = mPointerDrawn ? CursorBounds(mDrawnPointerX, mDrawnPointerY) : Rect();
    // The old drawn position was needed for shownCursor above and may be overwritten only now.
    // DrawCursor reads the new one.
    mDrawnPointerX = mPointerX.load();
    mDrawnPointerY = mPointerY.load();
    // The cursor goes into the draw surface for the copy and is taken out again after it.
    DrawCursor(mWorkSurface, false);
    HRESULT result;
    if (way == PresentWay::WindowedSplit)
        result = SplitBlit(dest, src);
    else if (way == PresentWay::WindowedWhole)
        result = PresentWindowedWhole(dest, src);
    else
        result = PresentChanged(origin, shownCursor);
    if (mPointerDrawn) {
        // RestoreCursorArea clears mPointerDrawn, so the flag is raised again. The background in
        // mUnderPointerSurface stays as saved, and MoveCursor relies on it if the cursor moves
        // before the next present.
        RestoreCursorArea(mWorkSurface, false);
        mPointerDrawn = true;  // the screen still shows the cursor
    }
    return result;
}

HRESULT DDInterface::PresentWindowedWhole(const RECT& dest, const RECT& src)
{
    if (WaitsForVSync())
        mDirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    return Blit(mFrontSurface, dest, mWorkSurface, src);
}

void DDInterface::ForgetPresentedPicture()
{
    AutoCrit hold(mDisplayLock);
    // Clearing the flag is enough: the next PresentChanged then fills its copy anew and sends the
    // whole surface.
    mPresentedValid = false;
}

Rect DDInterface::CursorBounds(int x, int y) const
{
    Rect visible, area;
    if (!CursorArea(x, y, visible, area))
        return Rect();
    return visible;
}

HRESULT DDInterface::PresentChanged(const POINT& origin, const Rect& shownCursor)
{
    const Rect whole(0, 0, mScreenWidth, mScreenHeight);
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    // Without readable rows there is nothing to compare, so the whole picture is copied and
    // mPresented no longer counts as what the window shows.
    if (FAILED(mWorkSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) {
        mPresentedValid = false;
        RECT src = {0, 0, whole.mWidth, whole.mHeight};
        RECT dest = {origin.x, origin.y, origin.x + whole.mWidth, origin.y + whole.mHeight};
        return Blit(mFrontSurface, dest, mWorkSurface, src);
    }
    const int bytesPerPixel = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    const int width = std::min<int>(whole.mWidth, desc.dwWidth);
    const int height = std::min<int>(whole.mHeight, desc.dwHeight);
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    const uint8_t* rows = static_cast<const uint8_t*>(desc.lpSurface);
    Rect changed;
    // After a first present, a moved window or a changed size, the old copy says nothing about the
    // window, so everything is taken as changed. A pixel size below one byte also goes this way,
    // which keeps the divisions below from dividing by zero.
    if (!mPresentedValid || mPresentedOrigin.x != origin.x || mPresentedOrigin.y != origin.y ||
        mPresented.size() != rowBytes * height || bytesPerPixel < 1) {
        mPresented.resize(rowBytes * height);
        // Surface rows lie lPitch bytes apart, which may be more than the pixels fill, while
        // mPresented holds them packed. They are therefore copied row by row.
        for (int y = 0; y < height; y++)
            std::memcpy(&mPresented[y * rowBytes], rows + static_cast<size_t>(y) * desc.lPitch, rowBytes);
        changed = Rect(0, 0, width, height);
    } else {
        // Rows that differ, and in them the first and last byte that differs; the
        // copy is brought up to date on the way.
        int top = height, bottom = -1, left = width, right = -1;
        for (int y = 0; y < height; y++) {
            const uint8_t* now = rows + static_cast<size_t>(y) * desc.lPitch;
            uint8_t* shown = &mPresented[y * rowBytes];
            if (std::memcmp(now, shown, rowBytes) == 0)
                continue;
            // The two scans need no bounds check: memcmp has just found a differing byte in this
            // row, and both stop there at the latest.
            size_t first = 0;
            while (now[first] == shown[first])
                first++;
            size_t last = rowBytes - 1;
            while (now[last] == shown[last])
                last--;
            top = std::min(top, y);
            bottom = y;
            // Byte offsets become pixel columns. At 4 bytes per pixel, differences from byte 41 to
            // byte 46 give columns 10 to 11, so a width of 2.
            left = std::min(left, static_cast<int>(first) / bytesPerPixel);
            right = std::max(right, static_cast<int>(last) / bytesPerPixel);
            std::memcpy(shown, now, rowBytes);
        }
        if (bottom >= 0)
            changed = Rect(left, top, right - left + 1, bottom - top + 1);
        // The window may show the cursor elsewhere than the copy does (the cursor
        // thread moved it): both places are put right.
        changed = changed.Union(shownCursor).Union(mPresentedCursor);
    }
    // DirectDraw does not blit from a locked surface, so the lock has to end before the copy
    // below.
    mWorkSurface->Unlock(nullptr);
    mPresentedCursor = mPointerDrawn ? CursorBounds(mDrawnPointerX, mDrawnPointerY) : Rect();
    // The cursor bounds are clipped to the screen size only; this also keeps them inside the rows
    // that were read.
    changed = changed.Intersection(Rect(0, 0, width, height));
    if (changed.mWidth <= 0 || changed.mHeight <= 0) {
        // Every copy to the window reports a lost front surface; with nothing to copy it
        // is asked here, so that the owner's restart follows a loss on a still frame too.
        const HRESULT lost = mFrontSurface->IsLost();
        mPresentedValid = SUCCEEDED(lost);
        mPresentedOrigin = origin;
        return lost;
    }
    RECT src = {changed.mX, changed.mY, changed.mX + changed.mWidth, changed.mY + changed.mHeight};
    RECT dest = {src.left + origin.x, src.top + origin.y, src.right + origin.x, src.bottom + origin.y};
    const HRESULT result = Blit(mFrontSurface, dest, mWorkSurface, src);
    // mPresented was brought up to date before the blit. If the blit fails, the window does not
    // show that picture, and the next present has to send it whole.
    mPresentedValid = SUCCEEDED(result);
    mPresentedOrigin = origin;
    return result;
}

// Presents the window's picture in two halves behind the monitor's beam, so
// that no tear shows: the top half once the beam has passed the middle of
// the window, the bottom half once it has left the window or a new frame began.
HRESULT DDInterface::SplitBlit(const RECT& dest, const RECT& src)
{
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // With the client area at y = 100 and a height of 600, half is 300, split is 400 and bottom is
    // 700, the last two in screen lines.
    const int half = (mHost ? mHost->GetScreenHeight() : mScreenHeight) / 2;
    const int split = dest.top + half;
    const int bottom = dest.top + mScreenHeight;
    DWORD start = GetTickCount();
    bool seenAbove = false;
    bool passed = false;
    DWORD line = 0x7FFFFFFF;
    for (;;) {
        HRESULT hr = mDirectDraw->GetScanLine(&line);
        if (SUCCEEDED(hr)) {
            // The beam must first be seen above the split. If the wait starts with the beam
            // already below it, the loop goes on into the next frame, so the top half gets the
            // full time. The comparison is signed because a window reaching above the screen can
            // make split negative.
            if (split - static_cast<int>(line) > 0 && static_cast<int>(line) < screenHeight)
                seenAbove = true;
            else if (seenAbove) {
                passed = true;
                break;
            }
        } else if (hr == DDERR_VERTICALBLANKINPROGRESS) {
            // A vertical blank after the beam was seen above the split means that it has passed
            // the middle in the meantime.
            if (seenAbove) {
                passed = true;
                break;
            }
        } else {
            mBeamWaitFailures++;
            break;
        }
        // The unsigned difference stays right when the tick counter wraps. The loop polls without
        // sleeping and runs with mDisplayLock held, so this limit also bounds how long others wait
        // for the lock here.
        if (GetTickCount() - start >= 200) {
            mBeamWaitFailures++;
            break;
        }
    }
    if (!passed) {
        // Without a usable beam position the picture goes out whole at the next vertical blank.
        mDirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        return Blit(mFrontSurface, dest, mWorkSurface, src);
    }
    mBeamWaitFailures = 0;
    RECT topDest = {dest.left, dest.top, dest.right, split};
    RECT topSrc = {src.left, src.top, src.right, src.top + half};
    Blit(mFrontSurface, topDest, mWorkSurface, topSrc);
    const DWORD lineAtSplit = line;
    // The second wait is bounded like the first.
    start = GetTickCount();
    while (GetTickCount() - start < 200) {
        // A line smaller than lineAtSplit means that a new frame has begun. During the vertical
        // blank GetScanLine gives no line, and the loop simply asks again.
        if (SUCCEEDED(mDirectDraw->GetScanLine(&line)) && (line < lineAtSplit || bottom - static_cast<int>(line) <= 0))
            break;
    }
    // The bottom half runs to the rectangle's end, so it takes the odd row: a height of 601 is
    // split into 300 and 301.
    RECT bottomDest = {dest.left, split, dest.right, dest.bottom};
    RECT bottomSrc = {src.left, src.top + half, src.right, src.bottom};
    return Blit(mFrontSurface, bottomDest, mWorkSurface, bottomSrc);
}

bool DDInterface::SetCursorImage(Image* image)
{
    AutoCrit hold(mDisplayLock);
    // Only the pointer is compared, so a picture changed in place counts as unchanged. Nothing is
    // drawn here; the new picture shows when the cursor is next drawn or moved.
    if (image == mPointerImage)
        return false;
    mPointerImage = image;
    return true;
}

void DDInterface::SetCursorPos(int x, int y)
{
    // Stored before any early return, so the next present finds the position even when nothing is
    // drawn now.
    mPointerX = x;
    mPointerY = y;
    // Asked before taking the lock, so that the cursor thread does not have to wait for a running
    // present to end.
    if (mPresenting)
        return;
    AutoCrit hold(mDisplayLock);
    if (!mReady)
        return;
    // MoveCursor needs the background saved at the old place. Without a drawn cursor there is
    // none, so DrawCursor starts afresh from the drawn position set just before it.
    if (mPointerDrawn) {
        MoveCursor(mFrontSurface, true, x, y);
    } else {
        mDrawnPointerX = x;
        mDrawnPointerY = y;
        DrawCursor(mFrontSurface, true);
    }
}

bool DDInterface::UpdatePointer(int x, int y, int32_t sinceDrawMs)
{
    // With a period of 16 ms the cursor is moved directly from 22 ms on. The cast keeps the
    // comparison signed, so a negative time does not count as a huge one.
    if (sinceDrawMs > static_cast<int32_t>(mFramePeriodMs + 5)) {
        SetCursorPos(x, y);
        return true;
    }
    mPointerX = x;
    mPointerY = y;
    return false;
}

void DDInterface::DrawCursor(LPDIRECTDRAWSURFACE surface, bool screen)
{
    if (!mPointerImage || !mFrontSurface || !surface || !mUnderPointerImage || !mPointerComposeImage) {
        mPointerDrawn = false;
        return;
    }
    int primaryWidth = 0, primaryHeight = 0;
    PrimarySize(primaryWidth, primaryHeight);
    Rect visible, area;
    if (!CursorArea(mDrawnPointerX, mDrawnPointerY, visible, area)) {
        mPointerDrawn = false;
        return;
    }
    POINT origin = ClientOrigin(screen);
    Rect s = visible.Offset(origin.x, origin.y);
    Rect a = area;
    // The background is saved before anything is drawn, since RestoreCursorArea and MoveCursor put
    // it back later.
    HRESULT hr = Blit(mUnderPointerSurface, ToRECT(a), surface, ToRECT(s));
    if (FAILED(hr)) {
        // The save can fail when the area reaches past the surface, so it is tried again with the
        // part inside the primary. If s is 64 x 64 at (-10, 40) and a starts at (0, 0), s becomes
        // 54 x 64 at (0, 40) and a moves to (10, 0), so both still name the same pixels.
        Rect clipped = s.Intersection(Rect(0, 0, primaryWidth, primaryHeight));
        a = Rect(a.mX + clipped.mX - s.mX, a.mY + clipped.mY - s.mY, clipped.mWidth, clipped.mHeight);
        s = clipped;
        hr = (s.mWidth > 0 && s.mHeight > 0) ? Blit(mUnderPointerSurface, ToRECT(a), surface, ToRECT(s))
                                             : DDERR_INVALIDRECT;
    }
    mPointerDrawn = SUCCEEDED(hr);
    if (!mPointerDrawn)
        return;
    // The cursor is put together with its background in the compose area and
    // goes onto the surface in one blit; the picture's own bits never see it.
    Blit(mPointerComposeSurface, ToRECT(a), mUnderPointerSurface, ToRECT(a));
    // Half the difference in size centres the picture: 32 pixels in an area of 64 start at 16.
    // DrawPointerInto takes the top left corner.
    DrawPointerInto(mPointerComposeImage, (mCursorAreaWidth - mPointerImage->mWidth) / 2,
                    (mCursorAreaHeight - mPointerImage->mHeight) / 2);
    Blit(surface, ToRECT(s), mPointerComposeSurface, ToRECT(a));
}

void DDInterface::RestoreCursorArea(LPDIRECTDRAWSURFACE surface, bool screen)
{
    if (!mPointerDrawn || !mFrontSurface || !surface)
        return;
    Rect visible, area;
    // The area is worked out again from the drawn position, which therefore must not change
    // between DrawCursor and this call.
    if (CursorArea(mDrawnPointerX, mDrawnPointerY, visible, area)) {
        POINT origin = ClientOrigin(screen);
        Blit(surface, ToRECT(visible.Offset(origin.x, origin.y)), mUnderPointerSurface, ToRECT(area));
    }
    mPointerDrawn = false;
}

void DDInterface::MoveCursor(LPDIRECTDRAWSURFACE surface, bool screen, int x, int y)
{
    if (!mPointerImage || !mFrontSurface || !surface || !mUnderPointerImage || !mPointerComposeImage) {
        mPointerDrawn = false;
        return;
    }
    int primaryWidth = 0, primaryHeight = 0;
    PrimarySize(primaryWidth, primaryHeight);
    POINT origin = ClientOrigin(screen);
    Rect v0, a0, v1, a1;
    bool have0 = CursorArea(mDrawnPointerX, mDrawnPointerY, v0, a0);
    bool have1 = CursorArea(x, y, v1, a1);
    Rect s0 = v0.Offset(origin.x, origin.y);
    Rect s1 = v1.Offset(origin.x, origin.y);

    // The compose area first gets what the surface shows at the new place, which may include part
    // of the old cursor. A failed copy is tried again clipped to the primary, as in DrawCursor.
    if (have1 && FAILED(Blit(mPointerComposeSurface, ToRECT(a1), surface, ToRECT(s1)))) {
        Rect clipped = s1.Intersection(Rect(0, 0, primaryWidth, primaryHeight));
        a1 = Rect(a1.mX + clipped.mX - s1.mX, a1.mY + clipped.mY - s1.mY, clipped.mWidth, clipped.mHeight);
        s1 = clipped;
        if (s1.mWidth > 0 && s1.mHeight > 0)
            Blit(mPointerComposeSurface, ToRECT(a1), surface, ToRECT(s1));
    }

    int dx = x - mDrawnPointerX;
    int dy = y - mDrawnPointerY;
    const int cx = (mCursorAreaWidth - mPointerImage->mWidth) / 2;
    const int cy = (mCursorAreaHeight - mPointerImage->mHeight) / 2;
    Rect overlap;
    if (CursorOverlap(dx, dy, overlap)) {
        // In the overlap the saved background replaces the old cursor's pixels, so the compose
        // area holds a clean background for the new place. The offset turns old-area into new-area
        // coordinates: with dx = 10, column 10 becomes column 0.
        Blit(mPointerComposeSurface, ToRECT(overlap.Offset(-dx, -dy)), mUnderPointerSurface, ToRECT(overlap));
        // The new cursor is also drawn into the old area's background, shifted by the move.
        // Restoring the old area then already shows the part of the new cursor that falls in it,
        // and nothing blinks out in between.
        DrawPointerInto(mUnderPointerImage, cx + dx, cy + dy);
    }
    if (have0)
        Blit(surface, ToRECT(s0), mUnderPointerSurface, ToRECT(a0));
    RECT whole = {0, 0, mCursorAreaWidth, mCursorAreaHeight};
    // The clean background has to be saved before the cursor is drawn into the compose area;
    // otherwise the next move would put a cursor back as background.
    Blit(mUnderPointerSurface, whole, mPointerComposeSurface, whole);
    DrawPointerInto(mPointerComposeImage, cx, cy);
    if (have1)
        Blit(surface, ToRECT(s1), mPointerComposeSurface, ToRECT(a1));
    // Changed only at the end, because the old area and the shift above are worked out from the
    // previous position.
    mDrawnPointerX = x;
    mDrawnPointerY = y;
}

}  // namespace Kite
