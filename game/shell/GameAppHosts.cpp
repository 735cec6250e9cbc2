// GameApp: the services the screens and the play boards reach the application
// through (ScreenHost, BoardHost and the field's host).
#include "game/shell/GameApp.h"

#include "sound/MusicInterface.h"

namespace Garden {

// Passes each request on to the part of the application that does the work: the profile manager,
// the KiteAppBase method of the same name, or mMusicInterface. The explicit KiteAppBase::
// qualifier matters, because without it methods such as Shutdown would call themselves without
// end. The music interface may be null; the music calls then do nothing and IsMusicPlaying reports
// false.
void GameApp::GetRecord(ProfileRecord& out)
{
    out = mProfileManager.GetRecord();
}

void GameApp::SetRecord(const ProfileRecord& record)
{
    mProfileManager.SetRecord(record);
}

bool GameApp::IsEasyPlayer()
{
    return mProfileManager.GetRecord().easyMode != 0;
}

void GameApp::PlaySample(int soundId)
{
    KiteAppBase::PlaySample(soundId, 0);
}

void GameApp::Shutdown()
{
    KiteAppBase::Shutdown();
}

Kite::Image* GameApp::GetImage(const std::string& path)
{
    return KiteAppBase::GetImage(path);
}

void GameApp::SetCursor(int cursor)
{
    KiteAppBase::SetCursor(cursor);
}

void GameApp::SetCursorImage(int cursorNum, Kite::Image* image)
{
    KiteAppBase::SetCursorImage(cursorNum, image);
}

void GameApp::PlayMusic(int track, int offset, bool loop)
{
    // The interface's last argument has the opposite sense to loop: a caller asking for loop =
    // true passes false on to it.
    if (mMusicInterface)
        mMusicInterface->PlayMusic(track, offset, !loop);
}

void GameApp::StopMusic(int track)
{
    if (mMusicInterface)
        mMusicInterface->StopMusic(track);
}

bool GameApp::IsMusicPlaying(int track)
{
    return mMusicInterface && mMusicInterface->IsPlaying(track);
}

void GameApp::StopAllMusic()
{
    if (mMusicInterface)
        mMusicInterface->StopAllMusic();
}

void GameApp::PauseAllMusic()
{
    if (mMusicInterface)
        mMusicInterface->PauseAllMusic();
}

void GameApp::ResumeAllMusic()
{
    if (mMusicInterface)
        mMusicInterface->ResumeAllMusic();
}

}  // namespace Garden
