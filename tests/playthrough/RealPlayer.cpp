#include "tests/playthrough/RealPlayer.h"

#include "core/TestSwitches.h"
#include "game/shell/players/ProfileManager.h"
#include "game/shell/players/ScoreTable.h"
#include "graphics/ImageLib.h"
#include "tests/support/Evidence.h"
#include "tests/support/GameFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowCapture.h"
#include "tests/support/Waiting.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace Garden;
using LevelCheck::Aim;
namespace Boards = TestSupport::Boards;

namespace Playthrough {

namespace {

const char* const kPlayerName = "Tester";
const int kStartMoney = 100;

// Where the garden map draws the Story level points (top-left corner of
// the 20-pixel point picture), by level index.
struct Point
{
    int index, x, y;
};
const Point kStoryPoints[] = {{0, 120, 400}, {9, 285, 319}, {19, 159, 231}, {29, 544, 144}, {42, 335, 237}};

// Screen places a player clicks.
const int kIntroBarX = 320, kIntroBarY = 445;
const int kMenuStoryX = 300, kMenuStoryY = 180;
const int kMenuSurviveX = 300, kMenuSurviveY = 235;
const int kMapPlayX = 575, kMapPlayY = 456;
// PLAY on the Story's opening page, shown before a new player's first map.
const int kOpeningPlayX = 513, kOpeningPlayY = 445;
// OK on the level's statistics screen.
const int kStatisticsOkX = 315, kStatisticsOkY = 381;
const int kHelpPanelX = 320, kHelpPanelY = 220;

// How much of the game's own time (updates, 100 a second) each stage may
// take. The clock does not bound them: a loaded machine runs the game slower
// than the clock, and a game that stops updating fails at the patience.
const int kWayInUpdates = 3000;   // the intro, menu and map to the board
const int kLevelUpdates = 90000;  // a level: the longest tested takes about 20000
const int kRecordUpdates = 3000;  // the curtains closing and the player file written
const int kGoOnUpdates = 6000;    // the statistics and the next screen

// A stage's budget of the game's own time, counted from the first update the
// stage sees.
class GameTime
{
public:
    explicit GameTime(int updates) : mUpdates(updates) {}
    // The game published update: the first one starts the count.
    void Saw(int update)
    {
        if (mFirst < 0)
            mFirst = update;
        mLast = update;
    }
    // True until the stage has seen its budget of updates go by.
    bool Left() const { return mFirst < 0 || mLast - mFirst < mUpdates; }
    // The updates gone by since the first one seen.
    int Spent() const { return mFirst < 0 ? 0 : mLast - mFirst; }

private:
    int mUpdates;
    int mFirst = -1;
    int mLast = -1;
};

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RealPlayer::RealPlayer(const RunSettings& settings)
    : mSettings(settings),
      mGame(settings.folder, (settings.survive ? "survive" : "story") + std::to_string(settings.level))
{}

bool RealPlayer::ReadView(GameView& view)
{
    GameView v;
    if (!mGame.State(v) || (v.onBoard && !v.snapshot.Decode(v.field)))
        return false;
    view = v;
    return true;
}

bool RealPlayer::WaitForView(GameView& view, int timeoutMs)
{
    const int last = view.update;
    bool fresh = false;
    TestSupport::WaitUntil(
        [&] {
            fresh = ReadView(view) && view.update != last;
            return fresh || !mGame.Process().Running();
        },
        timeoutMs, 2);
    return fresh;
}

void RealPlayer::Move(int x, int y)
{
    mPointerX = x;
    mPointerY = y;
    // The system pointer goes along, so that the game's own pointer picture
    // (drawn where the system pointer is) shows where the player aims.
    POINT screen = {x, y};
    if (ClientToScreen(mGame.Window(), &screen))
        SetCursorPos(screen.x, screen.y);
    PostMessageA(mGame.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void RealPlayer::Click(int x, int y)
{
    Move(x, y);
    PostMessageA(mGame.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(mGame.Window(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void RealPlayer::KeepPicture(const std::string& name)
{
    if (mSettings.pictureBase.empty())
        return;
    std::unique_ptr<Kite::ImageLib::Image> picture = TestSupport::Capture(mGame.Window());
    if (picture)
        Kite::ImageLib::WritePng(mSettings.pictureBase + "_" + name + ".png", picture.get());
}

void RealPlayer::PrepareFolder()
{
    const std::string& dir = mSettings.folder;
    TestSupport::MakeGameFolder(mSettings.gameFolder, dir);
    fs::create_directories(dir + "\\data");

    // A player who has reached the wanted level: the gardens up to its own
    // bought, the level open but not yet won, and a little money.
    ProfileRecord record;
    record.SetName(kPlayerName);
    record.money = kStartMoney;
    if (mSettings.survive) {
        record.SetGardenBought(GARDEN_LAKE, true);
        record.surviveGarden = mSettings.level - 1;
        record.surviveReached = mSettings.level - 1;
    } else {
        const int index = mSettings.level - 1;
        for (int garden = GARDEN_LAKE; garden <= GardenOfStoryLevel(index); ++garden)
            record.SetGardenBought(garden, true);
        record.storyReached = index;
        record.storyLevel = 0;
    }
    record.Save(dir + "\\data\\" + kPlayerName + ".pf");
    const std::vector<std::uint8_t> list = EncodeList({kPlayerName});
    FILE* f = std::fopen((dir + "\\data\\profile.dat").c_str(), "wb");
    if (f) {
        std::fwrite(list.data(), 1, list.size(), f);
        std::fclose(f);
    }
}

bool RealPlayer::ReachLevel(RunResult& result)
{
    // Clicks at a player's pace until the level's board is up; each screen
    // gets the click that leads on from it. No click goes in while a screen
    // switch loads: the loading runs at the machine's pace, not the game's,
    // and its screen comes up between one update and the next, so a click
    // meant for the screen that started it could land on the new one (a
    // second click for SURVIVE on the menu picks the City garden on the
    // map). A click comes once the game has had 60 of its updates after the
    // last click or loading run to act, and the way to the level has 30 s of
    // the game's time (a quiet machine needs about 10), however long that
    // takes by the clock; a game that stops updating fails at the patience.
    const char* wanted = mSettings.survive ? Boards::kSurviveLevel : Boards::kStoryLevel;
    int lastClick = -1000000;
    GameTime time(kWayInUpdates);
    bool pointChosen = false;
    GameView view;
    while (time.Left()) {
        if (!WaitForView(view, TestSupport::kPatienceMs)) {
            result.failure = "no update from the game on the way to the level";
            return false;
        }
        time.Saw(view.update);
        if (view.screen == wanted && view.onBoard) {
            result.reachedLevel = true;
            return true;
        }
        if (view.loading)
            lastClick = view.update;
        if (view.update - lastClick < 60)
            continue;
        lastClick = view.update;
        if (view.screen == Boards::kIntro) {
            Click(kIntroBarX, kIntroBarY);
        } else if (view.screen == Boards::kMenu && view.dialogs == 0) {
            if (mSettings.survive)
                Click(kMenuSurviveX, kMenuSurviveY);
            else
                Click(kMenuStoryX, kMenuStoryY);
        } else if (view.screen == Boards::kPages) {
            Click(kOpeningPlayX, kOpeningPlayY);
        } else if (view.screen == Boards::kMap && view.dialogs == 0) {
            if (!pointChosen && !mSettings.survive) {
                for (const Point& p : kStoryPoints)
                    if (p.index == mSettings.level - 1)
                        Click(p.x + 10, p.y + 10);
                pointChosen = true;
            } else {
                KeepPicture("map");
                Click(kMapPlayX, kMapPlayY);
            }
        }
    }
    result.failure = "the level did not come up; last screen " + view.screen;
    return false;
}

bool RealPlayer::PlayLevel(RunResult& result)
{
    LevelCheck::ScriptedPlayer player(mSettings.hand, mSettings.survive);
    const int reaction = mSettings.hand.reaction;
    GameView view;
    Aim aim;
    int aimTick = -1;    // when the aim was taken
    int clickTick = -1;  // when its click lands
    int startX = 0, startY = 0;
    // A click waiting for the field's answer.
    bool checking = false;
    Aim clickedAim;
    int clickedAt = 0;
    bool clickedLoaded = false;
    size_t fruitsBefore = 0;
    int firstTick = -1;
    GameTime time(kLevelUpdates);
    int helpSeenAt = -1;
    int nextPicture = 1;
    const double started = Now();

    // The level's time is the game's: a loaded machine plays it slower than
    // the clock, and only a game that stops updating fails at the patience.
    while (time.Left()) {
        if (!WaitForView(view, TestSupport::kPatienceMs)) {
            result.failure = "no update from the game during the level";
            return false;
        }
        if (!view.onBoard) {
            result.failure = "the play board left the screen for " + view.screen;
            return false;
        }
        const FieldSnapshot& seen = view.snapshot;
        time.Saw(view.update);
        if (view.ended) {
            result.ended = true;
            result.won = view.won;
            result.last = seen;
            result.updates = time.Spent();
            result.levelTicks = firstTick >= 0 ? seen.tick - firstTick : 0;
            result.seconds = Now() - started;
            result.clicks = player.Clicks();
            KeepPicture("end");
            return true;
        }
        // The help popup: read for a second of the game's time, then its
        // panel is clicked away.
        if (view.help) {
            if (helpSeenAt < 0) {
                helpSeenAt = view.update;
            } else if (view.update - helpSeenAt > 100) {
                if (result.helps == 0)
                    KeepPicture("help");
                Click(kHelpPanelX, kHelpPanelY);
                result.helps += 1;
                helpSeenAt = view.update;  // once more after another second, if it stays
            }
            continue;
        }
        helpSeenAt = -1;
        if (ResumeIfPaused(view, result))
            continue;
        if (view.phase != PHASE_PLAY)
            continue;

        const int tick = seen.tick;
        if (firstTick < 0)
            firstTick = tick;
        if (seen.secondsLeft > 0 && nextPicture <= 3 && firstTick >= 0 &&
            tick - firstTick >= nextPicture * (seen.secondsLeft * 60 + tick - firstTick) / 4) {
            KeepPicture(std::to_string(nextPicture));
            ++nextPicture;
        }
        if (checking && tick > clickedAt + 1) {
            const bool shot = clickedAim.action == Aim::SHOOT && clickedLoaded;
            player.Clicked(clickedAim, clickedAt, shot, seen.fruits.size() < fruitsBefore);
            checking = false;
        }
        if (clickTick >= 0) {
            if (tick >= clickTick) {
                Click(aim.x, aim.y);
                checking = true;
                clickedAim = aim;
                clickedAt = tick;
                clickedLoaded = seen.slingLoaded;
                fruitsBefore = seen.fruits.size();
                clickTick = -1;
            } else {
                // The hand moves over the first two thirds of the reaction
                // time and rests on the target for the rest.
                const int span = std::max(1, reaction * 2 / 3);
                const int done = std::min(span, tick - aimTick);
                const int x = startX + (aim.x - startX) * done / span;
                const int y = startY + (aim.y - startY) * done / span;
                if (x != mPointerX || y != mPointerY)
                    Move(x, y);
            }
            continue;
        }
        if (checking || !player.MayAim(tick))
            continue;
        Aim next = player.Choose(seen, tick);
        if (next.action == Aim::NONE)
            continue;
        aim = next;
        aimTick = tick;
        clickTick = tick + reaction;
        startX = mPointerX;
        startY = mPointerY;
    }
    result.failure = "the level did not end in time";
    return false;
}

bool RealPlayer::ResumeIfPaused(const GameView& view, RunResult& result)
{
    if (!view.onBoard || view.phase != PHASE_PAUSED) {
        mPausedSeenAt = -1;
        return false;
    }
    // A paused board (the window lost the focus, or a click or key paused
    // it) goes on with a click, after a moment.
    if (mPausedSeenAt < 0) {
        mPausedSeenAt = view.update;
        result.pauses += 1;
    } else if (view.update - mPausedSeenAt > 50) {
        Click(320, 240);
        mPausedSeenAt = view.update;
    }
    return true;
}

bool RealPlayer::WaitForRecord(RunResult& result)
{
    // The level's money reaches the player's file once the curtains have
    // closed; the map has saved the file before (with the level chosen), so
    // the money tells the write after the level.
    const std::string path = mSettings.folder + "\\data\\" + kPlayerName + ".pf";
    GameView view;
    GameTime time(kRecordUpdates);
    while (time.Left()) {
        const std::string now = TestSupport::ReadText(path);
        ProfileRecord record;
        if (record.Decode(reinterpret_cast<const std::uint8_t*>(now.data()), now.size()) &&
            record.money != result.before.money) {
            result.recordWritten = true;
            result.after = record;
            return true;
        }
        Sleep(20);
        if (!WaitForView(view, TestSupport::kPatienceMs))
            break;
        time.Saw(view.update);
        ResumeIfPaused(view, result);
    }
    char state[160];
    std::snprintf(state, sizeof state, "; screen %s, phase %d, ended %d, statistics %d, dialogs %d",
                  view.screen.c_str(), view.phase, view.ended ? 1 : 0, view.statistics ? 1 : 0, view.dialogs);
    result.failure = std::string("the player file was not written after the level") + state;
    return false;
}

bool RealPlayer::GoOn(RunResult& result)
{
    GameView view;
    int lastClick = -1;  // the update of the last click (its pace is the game's, as on the way in)
    int settledFrom = 0;
    // 60 s of the game's time to go on (a loaded machine runs it slower than the clock).
    GameTime time(kGoOnUpdates);
    while (time.Left()) {
        if (!WaitForView(view, TestSupport::kPatienceMs)) {
            result.failure = "no update from the game after the level";
            return false;
        }
        time.Saw(view.update);
        const bool storyGoesOn =
            view.screen == Boards::kStoryLevel && view.onBoard && view.level == mSettings.level + 1;
        const bool leftStory = !mSettings.survive && mSettings.level == 43 && view.screen != Boards::kStoryLevel &&
                               view.screen != Boards::kLoading;
        if (storyGoesOn || leftStory || (mSettings.survive && view.screen == Boards::kMap)) {
            // Settled there for a moment (the new screen drawn), the game
            // has gone on.
            if (view.screen != result.afterScreen) {
                result.afterScreen = view.screen;
                settledFrom = view.update;
            } else if (view.update - settledFrom >= 150) {
                result.afterLevel = view.onBoard ? view.level : 0;
                KeepPicture("after");
                return true;
            }
            continue;
        }
        result.afterScreen.clear();
        if (ResumeIfPaused(view, result))
            continue;
        // A screen that waits for the player (the level's statistics, a
        // page) gets a click now and then.
        // (Never while a switch loads: its screen could take the click.)
        const bool waiting = !view.loading && ((view.onBoard && view.ended) || view.dialogs > 0 ||
                                               (!view.onBoard && view.screen != Boards::kLoading));
        if (lastClick < 0 || view.loading)
            lastClick = view.update;
        if (waiting && view.update - lastClick > 150) {
            if (view.onBoard && view.statistics) {
                KeepPicture("statistics");
                Click(kStatisticsOkX, kStatisticsOkY);
            } else
                Click(320, 440);
            lastClick = view.update;
        }
    }
    result.failure = "the game did not go on after the level; last screen " + view.screen;
    return false;
}

RunResult RealPlayer::Run()
{
    RunResult result;
    const double started = Now();
    PrepareFolder();
    result.before.Load(mSettings.folder + "\\data\\" + kPlayerName + ".pf");

    result.started = mGame.Start(
        "", {std::string(Kite::TestSwitches::kUpdateSpeedVariable) + "=" + std::to_string(mSettings.loopSpeed)});
    if (!result.started) {
        result.failure = "the game did not start (or its shared block could not be made)";
        return result;
    }
    GameView view;
    if (!WaitForView(view, TestSupport::kPatienceMs))
        result.failure = "the game published nothing";
    else if (ReachLevel(result) && PlayLevel(result) && result.won && WaitForRecord(result))
        GoOn(result);
    // The test's checks come after the game has gone: a failed run keeps its
    // evidence now, while the game still runs.
    if (!result.failure.empty() || !result.won)
        TestSupport::TakeEvidence("the playthrough failed: " +
                                  (result.failure.empty() ? std::string("the level was not won") : result.failure));

    if (mGame.Close() != 0 && result.failure.empty())
        result.failure = "the game did not close cleanly";
    mGame.Process().Kill();
    result.boxes = mGame.Boxes();
    // The statistics screen of a won level enters the result in the score
    // table of its mode.
    ScoreTable scores(mSettings.folder + "\\data\\scores.dat");
    if (result.won && scores.Load()) {
        const bool story = !mSettings.survive;
        for (int i = 0; i < scores.GetCount(story); ++i) {
            ScoreEntry entry;
            if (scores.GetEntry(i, entry, story) && entry.GetName() == kPlayerName &&
                entry.money == result.last.money) {
                result.scoreEntered = true;
                result.scoreLevel = entry.level;
            }
        }
    }
    result.totalSeconds = Now() - started;
    return result;
}

}  // namespace Playthrough
