// GameApp: the state digest and the screen pictures, two checks a player never
// switches on. They read the game's state and write files of their own; they
// read nothing through the demo and draw no random number, so a run records
// and replays the same with them on or off.
//
// VELLAMOR_DIGEST=FILE: every 100th update appends one line "digest N ..."
// that sums up the game's state (the screen and what stands over it, the
// player list and record, the score tables, the play field, the random
// sequence); every registry value the game writes or erases appends a line
// "registry N ..." with its bytes. A recorded run and its replay must write
// the same lines.
// VELLAMOR_PICTURES=FOLDER: the screen is saved as FOLDER\NNN_<scene>.png once
// a screen or dialog has stood for a second, and every 20 seconds after that
// while it stays (NNN counts from 001).
#include "game/shell/GameApp.h"

#include "core/Common.h"
#include "core/MTRand.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "game/boards/PlayBoard.h"
#include "game/shell/BoardIntro.h"
#include "graphics/ImageLib.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <typeinfo>
#include <vector>

namespace Garden {

namespace {

const int kDigestEvery = 100;
const int kPictureSettle = 100;   // updates a scene stands before its picture
const int kPictureRepeat = 2000;  // updates between two pictures of one scene

std::string EnvText(const char* name)
{
    char value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof(value));
    return n > 0 && n < sizeof(value) ? std::string(value, n) : std::string();
}

void AppendLine(const std::string& path, const std::string& line)
{
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

// FNV-1a over 32-bit numbers.
struct Hash
{
    uint32_t value = 2166136261u;
    void Add(int64_t number)
    {
        uint64_t bits = static_cast<uint64_t>(number);
        for (int i = 0; i < 8; ++i) {
            value = (value ^ static_cast<uint8_t>(bits)) * 16777619u;
            bits >>= 8;
        }
    }
    void AddBytes(const uint8_t* bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            value = (value ^ bytes[i]) * 16777619u;
    }
};

std::string Hex(const uint8_t* bytes, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += Kite::StrFormat("%02x", bytes[i]);
    return out;
}

// The class name of a widget without its namespace ("BoardMenu").
std::string ClassName(const Kite::Widget* widget)
{
    const char* mangled = typeid(*widget).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

bool EndsWith(const std::string& text, const char* end)
{
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// Everything of the field a replay must give again.
uint32_t FieldHash(const GameField& field)
{
    Hash h;
    h.Add(field.GetMoney());
    h.Add(field.GetElapsed());
    h.Add(field.GetCurrentTick());
    h.Add(field.GetSecondsLeft());
    h.Add(field.GetWave());
    h.Add(field.GetRequest());
    h.Add(field.IsSlingLoaded());
    h.Add(field.GetShotsSinceReload());
    for (int i = 0; i < STAT_COUNT; ++i)
        h.Add(field.GetStat(i));
    for (int kind = 1; kind <= 4; ++kind)
        h.Add(field.GetFruitsOfKind(kind));
    for (const BonusSlot* slot : {&field.GetDoubleShot(), &field.GetFreeze(), &field.GetFlash(), &field.GetSpray()}) {
        h.Add(slot->seconds);
        h.Add(slot->on);
    }
    for (const Fruit& f : field.GetFruits()) {
        h.Add(f.id);
        h.Add(f.kind);
        h.Add(f.stage);
        h.Add(f.x);
        h.Add(f.y);
        h.Add(f.secondsLeft);
        h.Add(f.falling);
        h.Add(f.gold);
    }
    for (const Crow& c : field.GetCrows()) {
        h.Add(c.kind);
        h.Add(c.state);
        h.Add(c.x);
        h.Add(c.y);
        h.Add(c.targetFruit);
        h.Add(c.stunCount);
    }
    for (const Hedgehog& g : field.GetHedgehogs()) {
        h.Add(g.state);
        h.Add(g.x);
        h.Add(g.y);
        h.Add(g.carriedId);
    }
    for (const Caterpillar& c : field.GetCaterpillars()) {
        h.Add(c.state);
        h.Add(c.x);
        h.Add(c.y);
    }
    for (const BonusItem& b : field.GetBonusItems()) {
        h.Add(b.type);
        h.Add(b.x);
        h.Add(b.y);
    }
    h.Add(static_cast<int64_t>(field.GetStones().size()));
    for (const FruitBox& box : field.GetFruitBoxes()) {
        h.Add(box.kind);
        h.Add(box.count);
    }
    return h.value;
}

}  // namespace

void GameApp::StartTestHooks()
{
    mDigestPath = EnvText("VELLAMOR_DIGEST");
    mPictureFolder = EnvText("VELLAMOR_PICTURES");
}

std::string GameApp::DescribeScene()
{
    std::string scene;
    if (!mWidgetManager)
        return scene;
    for (Kite::Widget* widget : mWidgetManager->mWidgets) {
        if (!widget->mVisible)
            continue;
        // Screens and dialogs; the controls a dialog puts beside itself say nothing more.
        const std::string name = ClassName(widget);
        if (EndsWith(name, "Button") || EndsWith(name, "Widget") || EndsWith(name, "Slider") ||
            EndsWith(name, "Checkbox") || EndsWith(name, "Bar"))
            continue;
        if (!scene.empty())
            scene += "+";
        scene += name;
        if (PlayBoard* board = dynamic_cast<PlayBoard*>(widget))
            scene += Kite::StrFormat("-%d", board->GetPhase() == PHASE_RESUME ? PHASE_PLAY : board->GetPhase());
        else if (mBoardIntro && widget == static_cast<Kite::Widget*>(mBoardIntro) && mBoardIntro->mAnim.logoPhaseOver)
            scene += "-title";
    }
    if (mMinimized)
        scene += "+minimized";
    return scene;
}

void GameApp::RunTestHooks()
{
    if (!mDigestPath.empty() && mUpdateCount % kDigestEvery == 0)
        WriteDigestLine();
    if (mPictureFolder.empty())
        return;
    const std::string scene = DescribeScene();
    if (scene != mPictureScene) {
        mPictureScene = scene;
        mPictureSceneSince = mUpdateCount;
        return;
    }
    const int stood = mUpdateCount - mPictureSceneSince;
    if (!mMinimized && stood >= kPictureSettle && (stood - kPictureSettle) % kPictureRepeat == 0)
        SaveScenePicture(scene);
}

void GameApp::WriteDigestLine()
{
    std::string line = Kite::StrFormat("digest %d next=%d prev=%d scene=%s", mUpdateCount, mNextScreen, mPrevScreen,
                                       DescribeScene().c_str());
    Hash players;
    for (const std::string& name : mProfileManager.GetNames()) {
        players.AddBytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
        players.Add(0);
    }
    const ProfileRecord::Bytes record = mProfileManager.GetRecord().Encode();
    const std::vector<uint8_t> scores = mScoreTable.Encode();
    Hash scoreHash;
    scoreHash.AddBytes(scores.data(), scores.size());
    line += Kite::StrFormat(" players=%d:%08x record=%s scores=%08x map=%d,%d", int(mProfileManager.GetNames().size()),
                            players.value, Hex(record.data(), record.size()).c_str(), scoreHash.value, mMapMode,
                            mMapMessage);
    if (PlayBoard* board = dynamic_cast<PlayBoard*>(mCurrentBoard)) {
        const GameField& field = board->GetField();
        line += Kite::StrFormat(" field=%08x money=%d left=%d wave=%d end=%d", FieldHash(field), field.GetMoney(),
                                field.GetSecondsLeft(), field.GetWave(), board->GetEndCounter());
    }
    line += Kite::StrFormat(" volumes=%d,%d", int(GetMusicVolume() * 100 + 0.5), int(GetSfxVolume() * 100 + 0.5));
    // A level's loader draws from the generator on the loading thread: how far
    // it got at this update is a matter of timing, its sum at the end is not.
    // Until its completion was handled (an update the demo fixes) it is left out.
    if (mLoadingThreadStarted && !mLoadingCompletionHandled)
        line += " rand=loading";
    else
        line += Kite::StrFormat(" rand=%d", Kite::PeekRand());
    AppendLine(mDigestPath, line);
}

bool GameApp::WriteRegistryValue(const std::string& valueName, DWORD type, const void* data, DWORD length)
{
    if (!mDigestPath.empty())
        AppendLine(mDigestPath,
                   Kite::StrFormat("registry %d %s type=%u %s", mUpdateCount, valueName.c_str(), unsigned(type),
                                   Hex(static_cast<const uint8_t*>(data), length).c_str()));
    return KiteAppBase::WriteRegistryValue(valueName, type, data, length);
}

bool GameApp::EraseRegistryValue(const std::string& valueName)
{
    if (!mDigestPath.empty())
        AppendLine(mDigestPath, Kite::StrFormat("registry %d %s erased", mUpdateCount, valueName.c_str()));
    return KiteAppBase::EraseRegistryValue(valueName);
}

void GameApp::SaveScenePicture(const std::string& scene)
{
    Kite::DDInterface* display = mDDInterface.get();
    if (!display || !display->mWorkSurface || !display->GetScreenImage() || !mWidgetManager)
        return;
    // The whole screen drawn now, then read back from the draw surface, the
    // way the next presentation shows it.
    mWidgetManager->MarkAllDirty();
    mDrawing = true;
    mWidgetManager->DrawScreen();
    mDrawing = false;
    Kite::ImageLib::Image picture;
    {
        Kite::AutoCrit hold(display->mDisplayLock);
        if (Kite::DDImage* screen = display->GetScreenImage())
            screen->CommitBits();
        Kite::DDImage capture(display);
        capture.SetSurface(display->mWorkSurface);
        if (uint32_t* bits = capture.GetBits()) {
            if (picture.Allocate(capture.mWidth, capture.mHeight)) {
                uint32_t* out = picture.GetBits();
                for (int i = 0; i < capture.mWidth * capture.mHeight; ++i)
                    out[i] = bits[i] | 0xFF000000u;
            }
        }
        capture.DeleteSurface();
    }
    // The surface was read: the next draw paints every widget again.
    mWidgetManager->MarkAllDirty();
    if (!picture.GetBits())
        return;
    ++mPictureCount;
    std::string name = scene;
    for (char& c : name)
        if (c == '+')
            c = '_';
    Kite::ImageLib::WritePng(mPictureFolder + Kite::StrFormat("\\%03d_", mPictureCount) + name + ".png", &picture);
}

}  // namespace Garden
