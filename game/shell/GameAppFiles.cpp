// GameApp: what the player is told of the player files and the score tables
// when they cannot be read or written, and the chances to try again. Reading
// asks Retry or Cancel (the default, which goes on without writing over the
// file, and says with which player); a save that fails or is refused is told
// once until saving works again; a save still failing at exit asks Retry or
// Cancel before the program ends. The profile manager and the score table
// keep what could not be saved, so nothing in memory is lost on the way.
#include "game/shell/GameApp.h"

namespace Garden {

namespace {

const char* const kReadTitle = "Cannot Read File";
const char* const kSaveTitle = "Cannot Save";
const char* const kListFullTitle = "Player List Full";
// Retry and Cancel, Cancel the default: a box answered without looking (or
// by the message log of the tests) never loops.
const int kRetryOrCancel = MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;

// goOn completes "Cancel to go on ...": "without it", "as Mira".
std::string ReadFailureText(const std::vector<FileProblem>& problems, const std::string& goOn)
{
    std::string text;
    for (const FileProblem& problem : problems)
        text += problem.path + " could not be read because " + problem.reason + ".\n";
    text += problems.size() == 1 ? "\nChoose Retry to read it again (after closing the program that uses it), or "
                                   "Cancel to go on "
                                 : "\nChoose Retry to read them again (after closing the program that uses them), or "
                                   "Cancel to go on ";
    return text + goOn + (problems.size() == 1 ? ". Nothing is written over it." : ". Nothing is written over them.");
}

// Why a save failed, as a sentence naming the file.
std::string SaveFailureSentence(const FileProblem& problem)
{
    if (problem.kind == FileProblem::NotReadYet)
        return problem.path + " is not saved: the game could not read it (" + problem.reason +
               ") and does not write over a file it has not read.";
    return problem.path + " could not be saved because " + problem.reason + ".";
}

std::string SaveFailureText(const FileProblem& problem, bool standIn)
{
    if (standIn)
        return SaveFailureSentence(problem) +
               "\n\nProgress made now is not kept. After closing the other program, click the player's name on the "
               "menu and choose OK to load the file.";
    return SaveFailureSentence(problem) +
           "\n\nThe game keeps what it could not save and tries again at the next save and when you quit.";
}

// A current player the list file has no room for: who, and what to do.
std::string UnlistedText(const std::string& name, int others)
{
    return name + " could not be put on the player list: data\\profile.dat holds " + std::to_string(others) +
           " other players, the most it takes. " + name + " stays the current player, and " + name +
           "'s progress is saved in " + name + "'s own file.\n\nTo keep " + name +
           " on the list for the next start, delete another player in the User Manager.";
}

std::string ExitText(const std::vector<FileProblem>& problems)
{
    std::string text;
    for (const FileProblem& problem : problems)
        text += SaveFailureSentence(problem) + "\n";
    return text + "\nChoose Retry to try again, or Cancel to quit without saving.";
}

}  // namespace

bool GameApp::AskToReadAgain(const std::vector<FileProblem>& problems)
{
    if (problems.empty())
        return false;
    // Cancel goes on with the player the profile manager holds now.
    const std::string current = mProfileManager.CurrentPlayer();
    std::string goOn = problems.size() == 1 ? "without it" : "without them";
    if (mProfileManager.IsCurrentUnread())
        goOn = "as " + current + ", with a blank record that is not saved";
    else if (!current.empty())
        goOn = "as " + current;
    return MsgBox(ReadFailureText(problems, goOn), kReadTitle, kRetryOrCancel) == IDRETRY;
}

bool GameApp::WithReadRetry(const std::function<bool()>& op)
{
    for (;;) {
        const bool done = op();
        TellOfFailingSaves();
        if (done || !AskToReadAgain(mProfileManager.ReadProblems()))
            return done;
    }
}

bool GameApp::LoadPlayerList()
{
    bool listed = false;
    WithReadRetry([&] {
        listed = mProfileManager.LoadList();
        return mProfileManager.ReadProblems().empty();
    });
    return listed;
}

void GameApp::TellPlayerNotAdded(const FileProblem& problem)
{
    MsgBox(SaveFailureSentence(problem) + "\n\nThe player was not added.", kSaveTitle, MB_OK | MB_ICONWARNING);
}

void GameApp::AddPlayer(const std::string& name)
{
    using AddResult = ProfileManager::AddResult;
    AddResult added = AddResult::NotRead;
    WithReadRetry([&] {
        added = mProfileManager.AddUser(name);
        return added != AddResult::NotRead;
    });
    if (added == AddResult::Added)
        mProfileManager.SelectUser(name);
    else if (added == AddResult::NotWritten)
        TellPlayerNotAdded(mProfileManager.SaveProblem());
    TellOfFailingSaves();
}

bool GameApp::SaveCurrentRecord()
{
    const bool saved = mProfileManager.SaveCurrent();
    TellOfFailingSaves();
    return saved;
}

bool GameApp::SavePlayerList()
{
    const bool saved = mProfileManager.SaveList();
    TellOfFailingSaves();
    return saved;
}

bool GameApp::LoadScores()
{
    for (;;) {
        const bool loaded = mScoreTable.LoadOrInstallDefaults();
        TellOfFailingSaves();
        const FileProblem& problem = mScoreTable.ReadProblem();
        if (loaded || problem.path.empty() ||
            MsgBox(ReadFailureText({problem}, "without it"), kReadTitle, kRetryOrCancel) != IDRETRY)
            return loaded;
    }
}

void GameApp::TellOfFailingSaves()
{
    const std::string unlisted = mProfileManager.UnlistedPlayer();
    if (!unlisted.empty() && unlisted != mToldUnlisted)
        MsgBox(UnlistedText(unlisted, mProfileManager.GetUserCount() - 1), kListFullTitle, MB_OK | MB_ICONINFORMATION);
    mToldUnlisted = unlisted;
    const bool profiles = mProfileManager.IsSaveFailing();
    if (profiles && !mToldProfileSaves) {
        mToldProfileSaves = true;
        MsgBox(SaveFailureText(mProfileManager.SaveProblem(), mProfileManager.IsCurrentUnread()), kSaveTitle,
               MB_OK | MB_ICONWARNING);
    }
    mToldProfileSaves = profiles;
    const bool scores = mScoreTable.IsUnsaved();
    if (scores && !mToldScoreSaves) {
        mToldScoreSaves = true;
        MsgBox(SaveFailureText(mScoreTable.SaveProblem(), false), kSaveTitle, MB_OK | MB_ICONWARNING);
    }
    mToldScoreSaves = scores;
}

void GameApp::ShutdownHook()
{
    for (;;) {
        std::vector<FileProblem> left;
        if (!mProfileManager.SaveUnsaved())
            left.push_back(mProfileManager.SaveProblem());
        if (mScoreTable.IsUnsaved() && !mScoreTable.Save())
            left.push_back(mScoreTable.SaveProblem());
        if (left.empty() || MsgBox(ExitText(left), kSaveTitle, kRetryOrCancel) != IDRETRY)
            return;
    }
}

}  // namespace Garden
