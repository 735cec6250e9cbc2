#include "game/shell/GameProbe.h"

#include "core/Common.h"
#include "core/MTRand.h"
#include "core/TestSwitches.h"
#include "display/DDInterface.h"
#include "display/DrawSurfaceCapture.h"
#include "game/boards/PlayBoard.h"
#include "game/play/FieldDigest.h"
#include "game/play/FieldSnapshot.h"
#include "game/shell/BoardIntro.h"
#include "game/shell/FieldStateBlock.h"
#include "game/shell/GameApp.h"
#include "graphics/ImageLib.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <sstream>
#include <typeinfo>
#include <vector>

namespace Garden {

namespace {

const int kDigestEvery = 100;
const int kPictureSettle = 100;   // updates a scene stands before its picture
const int kPictureRepeat = 2000;  // updates between two pictures of one scene

void AppendLine(const std::string& path, const std::string& line)
{
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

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

}  // namespace

ProbeSwitches ProbeSwitches::FromEnvironment()
{
    ProbeSwitches s;
    s.digestFile = Kite::TestSwitches::ReadSwitch(kDigestVariable);
    s.pictureFolder = Kite::TestSwitches::ReadSwitch(kPicturesVariable);
    s.fieldStateName = Kite::TestSwitches::ReadSwitch(kFieldStateVariable);
    return s;
}

std::unique_ptr<GameProbe> GameProbe::Start(GameApp& app, const ProbeSwitches& switches)
{
    if (!switches.Any())
        return nullptr;
    return std::unique_ptr<GameProbe>(new GameProbe(app, switches));
}

GameProbe::GameProbe(GameApp& app, const ProbeSwitches& switches) : mApp(app), mSwitches(switches)
{
    if (!mSwitches.fieldStateName.empty())
        OpenFieldStateBlock(mSwitches.fieldStateName);
}

GameProbe::~GameProbe()
{
    if (mBlock)
        UnmapViewOfFile(mBlock);
    if (mMapping)
        CloseHandle(mMapping);
}

void GameProbe::OpenFieldStateBlock(const std::string& name)
{
    // The scripted player made the block before it started the game; this
    // opens the same one (or makes it, when the player is not there yet).
    mMapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(FieldStateBlock), name.c_str());
    if (mMapping)
        mBlock =
            static_cast<FieldStateBlock*>(MapViewOfFile(mMapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(FieldStateBlock)));
}

void GameProbe::AfterUpdate()
{
    if (mBlock)
        PublishFieldState();
    if (!mSwitches.digestFile.empty() && mApp.mUpdateCount % kDigestEvery == 0)
        WriteDigestLine();
    if (!mSwitches.pictureFolder.empty())
        TakePictures();
}

void GameProbe::NoteRegistryWrite(const std::string& valueName, DWORD type, const void* data, DWORD length)
{
    if (!mSwitches.digestFile.empty())
        AppendLine(mSwitches.digestFile,
                   Kite::StrFormat("registry %d %s type=%u %s", mApp.mUpdateCount, valueName.c_str(), unsigned(type),
                                   Hex(static_cast<const uint8_t*>(data), length).c_str()));
}

void GameProbe::NoteRegistryErase(const std::string& valueName)
{
    if (!mSwitches.digestFile.empty())
        AppendLine(mSwitches.digestFile,
                   Kite::StrFormat("registry %d %s erased", mApp.mUpdateCount, valueName.c_str()));
}

std::string GameProbe::DescribeScene() const
{
    std::string scene;
    if (!mApp.mWidgetManager)
        return scene;
    for (Kite::Widget* widget : mApp.mWidgetManager->mWidgets) {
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
        else if (mApp.mBoardIntro && widget == static_cast<Kite::Widget*>(mApp.mBoardIntro) &&
                 mApp.mBoardIntro->mAnim.logoPhaseOver)
            scene += "-title";
    }
    if (mApp.mMinimized)
        scene += "+minimized";
    return scene;
}

void GameProbe::WriteDigestLine()
{
    std::string line = Kite::StrFormat("digest %d next=%d prev=%d scene=%s", mApp.mUpdateCount, mApp.mNextScreen,
                                       mApp.mPrevScreen, DescribeScene().c_str());
    DigestHash players;
    for (const std::string& name : mApp.mProfileManager.GetNames()) {
        players.AddBytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
        players.Add(0);
    }
    const ProfileRecord::Bytes record = mApp.mProfileManager.GetRecord().Encode();
    const std::vector<uint8_t> scores = mApp.mScoreTable.Encode();
    DigestHash scoreHash;
    scoreHash.AddBytes(scores.data(), scores.size());
    line += Kite::StrFormat(
        " players=%d:%08x record=%s scores=%08x map=%d,%d", int(mApp.mProfileManager.GetNames().size()), players.value,
        Hex(record.data(), record.size()).c_str(), scoreHash.value, mApp.mMapMode, mApp.mMapMessage);
    if (PlayBoard* board = dynamic_cast<PlayBoard*>(mApp.mCurrentBoard)) {
        const GameField& field = board->GetField();
        line += Kite::StrFormat(" field=%08x money=%d left=%d wave=%d end=%d", FieldDigest(field), field.GetMoney(),
                                field.GetSecondsLeft(), field.GetWave(), board->GetEndCounter());
    }
    line +=
        Kite::StrFormat(" volumes=%d,%d", int(mApp.GetMusicVolume() * 100 + 0.5), int(mApp.GetSfxVolume() * 100 + 0.5));
    // A level's loader draws from the generator on the loading thread: how far
    // it got at this update is a matter of timing, its sum at the end is not.
    // Until its completion was handled (an update the demo fixes) it is left out.
    if (mApp.IsLoadingUnderWay())
        line += " rand=loading";
    else
        line += Kite::StrFormat(" rand=%d", Kite::PeekRand());
    AppendLine(mSwitches.digestFile, line);
}

void GameProbe::TakePictures()
{
    const std::string scene = DescribeScene();
    if (scene != mPictureScene) {
        mPictureScene = scene;
        mPictureSceneSince = mApp.mUpdateCount;
        return;
    }
    const int stood = mApp.mUpdateCount - mPictureSceneSince;
    if (!mApp.mMinimized && stood >= kPictureSettle && (stood - kPictureSettle) % kPictureRepeat == 0)
        SaveScenePicture(scene);
}

void GameProbe::SaveScenePicture(const std::string& scene)
{
    Kite::DDInterface* display = mApp.mDDInterface.get();
    Kite::WidgetManager* widgets = mApp.mWidgetManager.get();
    if (!display || !display->mWorkSurface || !display->GetScreenImage() || !widgets)
        return;
    // The whole screen drawn now, then read back from the draw surface, the
    // way the next presentation shows it.
    widgets->MarkAllDirty();
    mApp.mDrawing = true;
    widgets->DrawScreen();
    mApp.mDrawing = false;
    Kite::CapturedPicture captured;
    const bool read = Kite::CaptureDrawSurface(*display, captured);
    // The surface was read: the next draw paints every widget again.
    widgets->MarkAllDirty();
    Kite::ImageLib::Image picture;
    if (!read || !picture.Allocate(captured.width, captured.height))
        return;
    std::copy(captured.pixels.begin(), captured.pixels.end(), picture.GetBits());
    ++mPictureCount;
    std::string name = scene;
    for (char& c : name)
        if (c == '+')
            c = '_';
    Kite::ImageLib::WritePng(mSwitches.pictureFolder + Kite::StrFormat("\\%03d_", mPictureCount) + name + ".png",
                             &picture);
}

void GameProbe::PublishFieldState()
{
    std::ostringstream out;
    out << "update " << mApp.mUpdateCount << '\n';
    // The screen by the name the scene gives it; what it shows goes in the lines below.
    out << "screen " << (mApp.mCurrentBoard ? ClassName(mApp.mCurrentBoard) : std::string("none")) << '\n';
    PlayBoard* board = dynamic_cast<PlayBoard*>(mApp.mCurrentBoard);
    out << "dialogs " << mApp.GetDialogCount() << '\n';
    // A switch under way brings up its screen at the end of its loading run,
    // whatever the player does meanwhile.
    out << "loading " << mApp.IsLoadingUnderWay() << '\n';
    if (board) {
        out << "board " << board->GetPhase() << ' ' << board->IsLevelEnded() << ' ' << board->IsLevelWon() << ' '
            << board->AreStatisticsShown() << ' ' << (board->GetHelpPopup() != nullptr) << ' '
            << board->IsExitDialogUp() << ' ' << board->GetField().GetLevel() << '\n';
        out << FieldSnapshot::Take(board->GetField()).Encode();
    }
    const std::string text = out.str();
    const std::uint32_t length =
        static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), FieldStateBlock::kTextSize));

    mBlock->sequence.fetch_add(1);
    std::memcpy(mBlock->text, text.data(), length);
    mBlock->length = length;
    mBlock->sequence.fetch_add(1);
}

}  // namespace Garden
