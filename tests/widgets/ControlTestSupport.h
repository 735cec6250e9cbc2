/*
 * Supplies the pieces a control test plugs together. Events sent through Screen go to its widget
 * manager, which passes them to the control, and what the control reports ends up as a line of
 * text in Recorder's log, fetched with Take(). Drawing comes out another way: the control paints
 * into the memory image, whose pixels are read back with At() or Rgb(), and strings set in
 * BlockFont are logged with their position as well.
 */
#pragma once
// Shared by the control tests: a font of known metrics that draws solid blocks, a screen
// (manager, fake application and memory image) driven by real event sequences, and a
// listener that writes every notification to a log.

#include "WidgetTestSupport.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "tests/fonts/FontTestSupport.h"
#include "widgets/ButtonListener.h"
#include "widgets/CheckboxListener.h"
#include "widgets/DialogListener.h"
#include "widgets/EditListener.h"
#include "widgets/ListListener.h"
#include "widgets/ScrollListener.h"
#include "widgets/SliderListener.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace KiteTest {

// The plain controls' colours as 0xRRGGBB: light edge, outline, face and shadow.
const uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kFace = 0xD4D4D4, kShade = 0x848484;

// Every glyph a solid block of (advance - 1) x ascent pixels standing on the baseline;
// the space is blank. Characters in mZeroWidth have no width. Copies share the log of
// drawn strings ("text@x,y" in destination pixels, the baseline's y).
class BlockFont : public Kite::Font
{
public:
    explicit BlockFont(int advance = 6, int ascent = 8, int height = 10, int ascentPadding = 0)
        : mAdvance(advance), mDrawn(std::make_shared<std::vector<std::string>>())
    {
        mAscent = ascent;
        mHeight = height;
        mAscentPadding = ascentPadding;
    }

    // Plain sum of the character widths without kerning, so positions can be worked out by hand:
    // "Head" at the default advance is 4 x 6 = 24 pixels.
    int StringWidth(const std::string& text) override
    {
        int width = 0;
        for (char c : text)
            width += CharWidth(c);
        return width;
    }
    int CharWidth(char c) override { return mZeroWidth.find(c) != std::string::npos ? 0 : mAdvance; }
    void DrawString(Kite::Graphics* g, int x, int y, const std::string& text, const Kite::Color& color,
                    const Kite::Rect& clip) override
    {
        // The translation is added before the cut to whole pixels, and the cut goes towards zero.
        // From here on everything is in destination pixels, which is also what the clip is
        // compared with.
        int pen = static_cast<int>(x + static_cast<double>(g->mTransX));
        const int base = static_cast<int>(y + static_cast<double>(g->mTransY));
        // Logged before any clipping, so a string that is entirely cut away still leaves an entry.
        mDrawn->push_back(text + "@" + std::to_string(pen) + "," + std::to_string(base));
        for (char c : text) {
            const int w = CharWidth(c);
            if (c != ' ' && w > 0) {
                // The last column of each advance stays empty as a gap. With the default metrics
                // and the baseline at 32 a block covers 5 columns and rows 24 to 31; the baseline
                // row itself is not painted.
                Kite::Rect glyph = Kite::Rect(pen, base - mAscent, w - 1, mAscent).Intersection(clip);
                if (!glyph.IsEmpty())
                    g->GetDestImage()->FillRect(glyph, color, g->GetDrawMode());
            }
            pen += w;
        }
    }
    // The copy takes its own advance and zero-width set, but the shared pointer still leads to the
    // same log, so a test sees the drawing whichever copy did it.
    Kite::Font* Duplicate() override { return new BlockFont(*this); }

    int mAdvance;
    std::string mZeroWidth;
    std::shared_ptr<std::vector<std::string>> mDrawn;
};

// Notifications of every kind of control, as text.
class Recorder : public Kite::ButtonListener,
                 public Kite::CheckboxListener,
                 public Kite::SliderListener,
                 public Kite::ScrollListener,
                 public Kite::ListListener,
                 public Kite::EditListener,
                 public Kite::DialogListener
{
public:
    void ButtonMouseEnter(int id) override { Add("enter", id); }
    void ButtonMouseLeave(int id) override { Add("leave", id); }
    void ButtonMouseMove(int id, int x, int y) override { Add("move", id, x, y); }
    void ButtonPressClicks(int id, int clickCount) override
    {
        Add("pressClicks", id, clickCount);
        // Logging must not replace the default handling, so the base version still runs, after the
        // entry is in the log.
        ButtonListener::ButtonPressClicks(id, clickCount);
    }
    void ButtonPress(int id) override { Add("press", id); }
    void ButtonClicked(int id) override
    {
        Add("clicked", id);
        if (mOnClicked)
            mOnClicked(id);
    }
    void ButtonDownTick(int id) override
    {
        (void)id;
        mTicks++;
    }
    void CheckboxChecked(int id, bool checked) override { Add("checked", id, checked); }
    // Add() takes whole numbers only, so the value is appended to the stored entry through the
    // returned reference: 0.5 from control 3 gives "slider 3 0.5".
    void SliderVal(int id, double value) override { Add("slider", id) += " " + Num(value); }
    void ScrollPosition(int id, double position) override { Add("scroll", id) += " " + Num(position); }
    void ListClicked(int id, int row, int clickCount) override { Add("listClicked", id, row, clickCount); }
    void ListClosed(int id) override { Add("listClosed", id); }
    void ListHiliteChanged(int id, int oldRow, int newRow) override { Add("hilite", id, oldRow, newRow); }
    void EditWidgetText(int id, const std::string& text) override { Add("enterText", id) += " " + text; }
    bool AllowChar(int id, char c) override
    {
        (void)id;
        return mRefusedChars.find(c) == std::string::npos;
    }
    bool AllowText(int id, const std::string& text) override
    {
        (void)id;
        // find() reports an empty string at position 0 in every text, so without the first check
        // an unset mRefusedText would refuse everything.
        return mRefusedText.empty() || text.find(mRefusedText) == std::string::npos;
    }
    void DialogButtonPress(int dialogId, int buttonId) override { Add("dialogPress", dialogId, buttonId); }
    void DialogButtonDepress(int dialogId, int buttonId) override
    {
        Add("dialogDepress", dialogId, buttonId);
        if (mOnDepress)
            mOnDepress(dialogId, buttonId);
    }

    static std::string Num(double v)
    {
        std::ostringstream out;
        out << v;
        return out.str();
    }
    // Optional arguments equal to kNone are left out: Add("hilite", 3, -1, 2) gives "hilite 3 -1
    // 2", Add("press", 3) gives "press 3". The reference points into mLog, so use it before the
    // next Add() or Take().
    std::string& Add(const std::string& what, int a, int b = kNone, int c = kNone)
    {
        std::string entry = what + " " + std::to_string(a);
        for (int v : {b, c})
            if (v != kNone)
                entry += " " + std::to_string(v);
        mLog.push_back(entry);
        return mLog.back();
    }
    // The log since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(mLog);
        return out;
    }

    static constexpr int kNone = -99999;
    std::vector<std::string> mLog;
    int mTicks = 0;
    std::string mRefusedChars;
    std::string mRefusedText;  // texts holding it are refused
    std::function<void(int)> mOnClicked;
    std::function<void(int, int)> mOnDepress;
};

// An opaque picture of one colour (0xRRGGBB).
inline std::unique_ptr<Kite::MemoryImage> Solid(int w, int h, uint32_t rgb)
{
    return std::unique_ptr<Kite::MemoryImage>(FontTest::MakeImage(w, h, 0xFF000000u | rgb));
}

// A manager on a memory-image screen with a fake application.
class Screen
{
public:
    Screen(int width, int height) : mManager(&mHost)
    {
        mManager.SetScreenSize(width, height);
        // Opaque, like a display's screen: opaque pictures are copied exactly.
        std::vector<uint32_t> black(static_cast<size_t>(width) * height, 0xFF000000u);
        mImage.SetBits(black.data(), width, height);
        mManager.SetScreenImage(&mImage);
    }
    ~Screen() { mManager.RemoveAllWidgets(false, false); }

    void Fill(uint32_t argb)
    {
        uint32_t* bits = mImage.GetBits();
        for (int i = 0; i < mImage.GetWidth() * mImage.GetHeight(); i++)
            bits[i] = argb | 0xFF000000u;
        // The pixels were written straight into the buffer, so the image has to be told that they
        // changed and to work out its alpha flags again.
        mImage.MarkChanged();
        mImage.UpdateAlphaFlags();
    }
    // Redraws every top-level widget onto a screen filled with the given colour.
    void Draw(uint32_t background = 0xFF102030u)
    {
        Fill(background);
        // DrawScreen() passes over what is not dirty; without this, the fill would wipe out
        // widgets drawn earlier and nothing would bring them back.
        mManager.MarkAllDirty();
        mManager.DrawScreen();
    }
    // Rows lie one after the other, so x and y have to be inside the image. Alpha is forced to
    // full, which leaves only the colour to compare.
    uint32_t At(int x, int y) { return mImage.GetBits()[y * mImage.GetWidth() + x] | 0xFF000000u; }
    uint32_t Rgb(int x, int y) { return At(x, y) & 0xFFFFFFu; }
    bool Save(const std::string& name, int zoom = 1) { return FontTest::SaveForViewing(&mImage, name, zoom); }

    void Move(int x, int y) { mManager.MouseMove(x, y); }
    void Down(int x, int y, int clickCount = 1) { mManager.MouseDown(x, y, clickCount); }
    void Up(int x, int y, int clickCount = 1) { mManager.MouseUp(x, y, clickCount); }
    // The same event as Move(); it is a drag only because a Down() came before it.
    void Drag(int x, int y) { mManager.MouseMove(x, y); }
    void Click(int x, int y, int clickCount = 1)
    {
        Move(x, y);
        Down(x, y, clickCount);
        Up(x, y, clickCount);
    }
    void Updates(int count)
    {
        for (int i = 0; i < count; i++)
            mManager.UpdateFrame();
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            mManager.KeyChar(c);
    }
    void Key(int keyCode)
    {
        mManager.KeyDown(keyCode);
        mManager.KeyUp(keyCode);
    }

    FakeHost mHost;
    Kite::WidgetManager mManager;
    Kite::MemoryImage mImage;
};

// Pictures and fonts of the game, read from the repository's assets.
class GameAssets
{
public:
    GameAssets() { mFiles.mFromDisk = true; }
    // Pictures handed out by Image() belong to this object and die with it, so a caller neither
    // deletes them nor uses them afterwards.
    ~GameAssets()
    {
        for (Kite::Image* image : mImages)
            delete image;
    }
    static std::string Path(const std::string& name) { return std::string(KITE_SOURCE_DIR) + "/assets/" + name; }
    Kite::Image* Image(const std::string& name)
    {
        Kite::Image* image = mFiles.GetImage(Path(name));
        if (image != nullptr)
            mImages.push_back(image);
        return image;
    }
    FontTest::TestHost mFiles;
    std::vector<Kite::Image*> mImages;
};

}  // namespace KiteTest
