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
    const std::vector<std::string>& names = mProfileManager.GetNames();
    std::string goOn = problems.size() == 1 ? "without it" : "without them";
    if (mProfileManager.IsCurrentUnread() && !names.empty())
        goOn = "as " + names.front() + ", with a blank record that is not saved";
    else if (!names.empty())
        goOn = "as " + names.front();
    return MsgBox(ReadFailureText(problems, goOn), kReadTitle, kRetryOrCancel) == IDRETRY;
}

bool GameApp::LoadPlayerList()
{
    for (;;) {
        const bool listed = mProfileManager.LoadList();
        TellOfFailingSaves();
        if (!AskToReadAgain(mProfileManager.ReadProblems()))
            return listed;
    }
}

void GameApp::TellPlayerNotAdded(const FileProblem& problem)
{
    MsgBox(SaveFailureSentence(problem) + "\n\nThe player was not added.", kSaveTitle, MB_OK | MB_ICONWARNING);
}

void GameApp::AddPlayer(const std::string& name)
{
    for (;;) {
        if (mProfileManager.AddUser(name)) {
            mProfileManager.SelectUser(name);
            break;
        }
        if (!mProfileManager.ReadProblems().empty()) {
            if (AskToReadAgain(mProfileManager.ReadProblems()))
                continue;
            break;
        }
        // The menu adds a player only when nobody is listed: a refusal here is
        // a file that could not be written.
        TellPlayerNotAdded(mProfileManager.SaveProblem());
        break;
    }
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
