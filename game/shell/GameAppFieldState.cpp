// The test hook for a scripted player in another process: on every update,
// while the environment variable VELLAMOR_FIELD_STATE names a shared memory
// block, the screen, the play board's phase and the field in play are
// written into it (see FieldStateBlock.h). With VELLAMOR_UPDATE_SPEED the
// loop runs that many updates per frame time. Neither is ever set for a
// player; the hook only reads the game, so a recorded demo is the same with
// or without it.
#include "game/boards/PlayBoard.h"
#include "game/play/FieldSnapshot.h"
#include "game/shell/BoardIntro.h"
#include "game/shell/BoardLoading.h"
#include "game/shell/BoardMap.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/BoardTitres.h"
#include "game/shell/FieldStateBlock.h"
#include "game/shell/GameApp.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <typeinfo>

namespace Garden {

namespace {

struct Publisher
{
    bool checked = false;
    HANDLE mapping = nullptr;
    FieldStateBlock* block = nullptr;
};

Publisher gPublisher;

void Open(Kite::KiteAppBase& app)
{
    gPublisher.checked = true;
    const char* name = std::getenv(kFieldStateVariable);
    if (!name || !*name)
        return;
    gPublisher.mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(FieldStateBlock), name);
    if (!gPublisher.mapping)
        return;
    gPublisher.block = static_cast<FieldStateBlock*>(
        MapViewOfFile(gPublisher.mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(FieldStateBlock)));
    if (const char* speed = std::getenv(kUpdateSpeedVariable)) {
        const int multiplier = std::atoi(speed);
        if (multiplier >= 1 && multiplier <= 10)
            app.mUpdateMultiplier = multiplier;
    }
}

}  // namespace

void GameApp::PublishFieldState()
{
    if (!gPublisher.checked)
        Open(*this);
    FieldStateBlock* block = gPublisher.block;
    if (!block)
        return;

    std::ostringstream out;
    out << "update " << mUpdateCount << '\n';
    PlayBoard* board = nullptr;
    const char* screen = "none";
    if (!mCurrentBoard)
        screen = "none";
    else if (mCurrentBoard == static_cast<Kite::Widget*>(mBoardIntro))
        screen = "intro";
    else if (mCurrentBoard == static_cast<Kite::Widget*>(mBoardMenu))
        screen = "menu";
    else if (mCurrentBoard == static_cast<Kite::Widget*>(mBoardLoading))
        screen = "loading";
    else if (mBoardMap && mCurrentBoard == mBoardMap)
        screen = mBoardMap->mStoryMap ? "map_story" : "map_survive";
    else if (mCurrentBoard == static_cast<Kite::Widget*>(mBoardStory) ||
             mCurrentBoard == static_cast<Kite::Widget*>(mBoardSurvive)) {
        board = static_cast<PlayBoard*>(mCurrentBoard);
        screen = board->IsSurvive() ? "survive" : "story";
    } else if (mBoardTitres && mCurrentBoard == static_cast<Kite::Widget*>(mBoardTitres))
        screen = mBoardTitres->GetState() == BoardTitres::STATE_OPENING ? "opening_page" : "ending_page";
    else
        screen = typeid(*mCurrentBoard).name();
    out << "screen " << screen << '\n';
    out << "dialogs " << GetDialogCount() << '\n';
    if (board) {
        out << "board " << board->GetPhase() << ' ' << board->IsLevelEnded() << ' ' << board->IsLevelWon() << ' '
            << board->AreStatisticsShown() << ' ' << (board->GetHelpPopup() != nullptr) << ' '
            << board->IsExitDialogUp() << ' ' << board->GetField().GetLevel() << '\n';
        out << FieldSnapshot::Take(board->GetField()).Encode();
    }
    const std::string text = out.str();
    const std::uint32_t length =
        static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), FieldStateBlock::kTextSize));

    block->sequence.fetch_add(1);
    std::memcpy(block->text, text.data(), length);
    block->length = length;
    block->sequence.fetch_add(1);
}

}  // namespace Garden
