// KiteAppBase: the one place that chooses between the live and the recorded value
// of everything read from outside the program (registry, files, clipboard and
// other blocks, HTTP results, display starts, the loading run's completion).
// Recording writes the live value into the demo stream; playback takes it from
// there and leaves the system alone. Only the main thread records or replays.
#include "app/KiteAppBase.h"

#include <cstring>

#include "app/MessageBoxRoute.h"
#include "core/Common.h"
#include "core/FileRead.h"

namespace Kite {

namespace {

std::string DemoCommandName(bool isShort, int code)
{
    return StrFormat("%s %d", isShort ? "short" : "long", code);
}

}  // namespace

void KiteAppBase::ReportDemoProblem(const std::string& text)
{
    OutputDebugStringA((text + "\r\n").c_str());
    mDemoProblems.push_back(text);
}

bool KiteAppBase::TakeDemoCommand(int code, DemoCommand& command)
{
    for (;;) {
        if (mDemoStream.AtEnd()) {
            ReportDemoProblem(StrFormat("demo out of sync at update %d: expected %s, got the end", mUpdateCount,
                                        DemoCommandName(false, code).c_str()));
            return false;
        }
        mDemoStream.ReadHeader(mUpdateCount);
        const bool isShort = mDemoStream.PendingShort();
        const int got = mDemoStream.PendingCode();
        // Fillers, and display starts that the recording met before this read,
        // stand in front of it.
        if (!isShort && got == DEMO_FILLER && code != DEMO_FILLER) {
            if (!mDemoStream.ReadCommand(command)) {
                FailDemo();
                return false;
            }
            continue;
        }
        if (!isShort && got == DEMO_DISPLAY_START && code != DEMO_DISPLAY_START) {
            if (!mDemoStream.ReadCommand(command)) {
                FailDemo();
                return false;
            }
            ApplyDemoDisplayStart(command);
            continue;
        }
        if (isShort || got != code) {
            // Left unread: the replay dispatcher may still carry it out.
            ReportDemoProblem(StrFormat("demo out of sync at update %d: expected %s, got %s", mUpdateCount,
                                        DemoCommandName(false, code).c_str(), DemoCommandName(isShort, got).c_str()));
            return false;
        }
        if (!mDemoStream.ReadCommand(command)) {
            FailDemo();
            return false;
        }
        if (command.mUpdate != mUpdateCount)
            ReportDemoProblem(StrFormat("demo out of sync at update %d: %s was recorded at update %d", mUpdateCount,
                                        DemoCommandName(false, code).c_str(), command.mUpdate));
        return true;
    }
}

void KiteAppBase::FailDemo()
{
    mDemoStream.Stop();
    Popup("Invalid demo file.");
    DoExit(0);
}

bool KiteAppBase::OnDemoThread()
{
    if (mPrimaryThreadId == 0 || GetCurrentThreadId() == mPrimaryThreadId)
        return true;
    ReportDemoProblem("demo stream used off the main thread: not recorded or replayed");
    return false;
}

bool KiteAppBase::SyncRegistryRead(const std::string& valueName, DWORD& type, void* data, DWORD& length)
{
    if (IsPlayingDemo()) {
        if (mDemoClosedDuringPlayback || !OnDemoThread())
            return false;
        DemoCommand c;
        if (!TakeDemoCommand(DEMO_REGISTRY_READ, c) || !c.mOk)
            return false;
        // A recorded value larger than the caller's room is consumed but not copied.
        if (c.mBytes.size() > length)
            return false;
        type = static_cast<DWORD>(c.mValue);
        if (!c.mBytes.empty())
            std::memcpy(data, c.mBytes.data(), c.mBytes.size());
        length = static_cast<DWORD>(c.mBytes.size());
        return true;
    }
    const bool ok = ReadRegistryLive(valueName, type, data, length);
    if (IsRecordingDemo() && OnDemoThread()) {
        DemoCommand c;
        c.mCode = DEMO_REGISTRY_READ;
        c.mOk = ok;
        if (ok) {
            c.mValue = static_cast<int>(type);
            c.mBytes.assign(static_cast<const char*>(data), length);
        }
        mDemoStream.WriteCommand(mUpdateCount, c);
    }
    return ok;
}

bool KiteAppBase::SyncRegistryWrite(const std::string& valueName, DWORD type, const void* data, DWORD length)
{
    if (IsPlayingDemo()) {
        if (mDemoClosedDuringPlayback || !OnDemoThread())
            return true;
        DemoCommand c;
        return TakeDemoCommand(DEMO_REGISTRY_WRITE, c) && c.mOk;
    }
    const bool ok = WriteRegistryLive(valueName, type, data, length);
    if (IsRecordingDemo() && OnDemoThread()) {
        DemoCommand c;
        c.mCode = DEMO_REGISTRY_WRITE;
        c.mOk = ok;
        mDemoStream.WriteCommand(mUpdateCount, c);
    }
    return ok;
}

void KiteAppBase::SyncBufferWithDemo(Buffer& buffer)
{
    if (IsPlayingDemo()) {
        if (mDemoClosedDuringPlayback || !OnDemoThread())
            return;
        DemoCommand c;
        if (!TakeDemoCommand(DEMO_BLOCK, c))
            return;
        buffer.Clear();
        buffer.SetData(c.mBytes.data(), static_cast<int>(c.mBytes.size()));
        return;
    }
    if (IsRecordingDemo() && OnDemoThread()) {
        DemoCommand c;
        c.mCode = DEMO_BLOCK;
        if (buffer.GetDataLen() > 0)
            c.mBytes.assign(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen());
        mDemoStream.WriteCommand(mUpdateCount, c);
    }
}

void KiteAppBase::SyncStringWithDemo(std::string& text)
{
    if (!IsPlayingDemo() && !IsRecordingDemo())
        return;
    // The raw bytes, not a Buffer string: those stop at 32767 bytes.
    Buffer buffer;
    buffer.SetData(text.data(), static_cast<int>(text.size()));
    SyncBufferWithDemo(buffer);
    const uint8_t* bytes = buffer.GetDataPtr();
    text = bytes ? std::string(reinterpret_cast<const char*>(bytes), buffer.GetDataLen()) : std::string();
}

void KiteAppBase::SyncBoolWithDemo(bool& value)
{
    if (!IsPlayingDemo() && !IsRecordingDemo())
        return;
    Buffer buffer;
    buffer.WriteBoolean(value);
    SyncBufferWithDemo(buffer);
    buffer.SeekFront();
    value = buffer.ReadBoolean();
}

void KiteAppBase::Sync3DVerdictWithDemo(std::string& failText, std::string& warnText, bool& isNew)
{
    SyncStringWithDemo(failText);
    SyncStringWithDemo(warnText);
    SyncBoolWithDemo(isNew);
}

bool KiteAppBase::LoadFileToBuffer(const std::string& path, Buffer& buffer, bool bypassDemo)
{
    if (IsPlayingDemo() && !bypassDemo) {
        if (mDemoClosedDuringPlayback || !OnDemoThread())
            return false;
        DemoCommand c;
        if (!TakeDemoCommand(DEMO_FILE, c) || !c.mOk)
            return false;
        buffer.Clear();
        buffer.SetData(c.mBytes.data(), static_cast<int>(c.mBytes.size()));
        return true;
    }
    const FileReadResult read = ReadFileCapped(path, kMaxWholeFileBytes);
    const bool ok = read.IsRead() && !read.truncated;
    if (IsRecordingDemo() && !bypassDemo && OnDemoThread()) {
        DemoCommand c;
        c.mCode = DEMO_FILE;
        c.mOk = ok;
        if (ok)
            c.mBytes.assign(read.bytes.begin(), read.bytes.end());
        mDemoStream.WriteCommand(mUpdateCount, c);
    }
    if (!ok)
        return false;
    buffer.Clear();
    buffer.SetData(read.bytes.data(), static_cast<int>(read.bytes.size()));
    return true;
}

void KiteAppBase::RecordHttpResult(int transferId, int result, const std::string& content)
{
    if (!IsRecordingDemo() || !OnDemoThread())
        return;
    DemoCommand c;
    c.mCode = DEMO_HTTP_RESULT;
    c.mValue = transferId;
    c.mValue2 = result;
    c.mBytes = content;
    mDemoStream.WriteCommand(mUpdateCount, c);
}

bool KiteAppBase::ReplayHttpResult(int transferId, int& result, std::string& content)
{
    if (!IsPlayingDemo() || mDemoClosedDuringPlayback || !OnDemoThread())
        return false;
    // Results of other transfers met on the way wait for their own transfer.
    for (auto it = mDemoHttpResults.begin(); it != mDemoHttpResults.end(); ++it) {
        if (it->mValue == transferId) {
            result = it->mValue2;
            content = it->mBytes;
            mDemoHttpResults.erase(it);
            return true;
        }
    }
    while (!mDemoStream.AtEnd() && mDemoStream.ReadHeader(mUpdateCount) && !mDemoStream.PendingShort() &&
           mDemoStream.PendingCode() == DEMO_HTTP_RESULT) {
        DemoCommand c;
        // A reply cut short by the file's end is a broken demo, not a shorter reply.
        if (!mDemoStream.ReadCommand(c)) {
            FailDemo();
            return false;
        }
        if (c.mValue == transferId) {
            result = c.mValue2;
            content = c.mBytes;
            return true;
        }
        mDemoHttpResults.push_back(c);
    }
    return false;
}

bool KiteAppBase::OpenURLThroughDemo(const std::string& url)
{
    // A played demo opens no browser: the shell's answer is the recorded one.
    bool opened = IsPlayingDemo() ? false : ShellOpen(url) > 32;
    SyncBoolWithDemo(opened);
    return opened;
}

void KiteAppBase::SyncDisplayStartWithDemo()
{
    if (IsRecordingDemo() && OnDemoThread()) {
        DemoCommand c;
        c.mCode = DEMO_DISPLAY_START;
        c.mValue = mIsWindowed ? 1 : 0;
        c.mValue2 = mSyncRefreshRate > 255 ? 255 : mSyncRefreshRate;
        mDemoStream.WriteCommand(mUpdateCount, c);
        return;
    }
    if (!IsPlayingDemo() || mDemoClosedDuringPlayback || !OnDemoThread())
        return;
    // Only a due display start is this one's: anything else stays for its reader,
    // so that no command is taken twice.
    if (mDemoStream.AtEnd() || !mDemoStream.ReadHeader(mUpdateCount) || mDemoStream.PendingShort() ||
        mDemoStream.PendingCode() != DEMO_DISPLAY_START)
        return;
    DemoCommand c;
    if (!mDemoStream.ReadCommand(c)) {
        FailDemo();
        return;
    }
    ApplyDemoDisplayStart(c);
}

void KiteAppBase::ApplyDemoDisplayStart(const DemoCommand& command)
{
    mIsWindowed = command.mValue != 0;
    if (command.mValue2 > 0)
        mSyncRefreshRate = command.mValue2;
}

bool KiteAppBase::DemoAllowsLoadingCompletion()
{
    return !IsPlayingDemo() || mDemoCompletionsHandled < mDemoCompletionsReplayed;
}

void KiteAppBase::NoteLoadingCompletionHandled()
{
    mDemoCompletionsHandled++;
    if (IsRecordingDemo()) {
        DemoCommand c;
        c.mCode = DEMO_LOADING_COMPLETED;
        mDemoStream.WriteCommand(mUpdateCount, c);
    }
}

bool KiteAppBase::DemoHoldsUpdate()
{
    if (!IsPlayingDemo())
        return false;
    // A completion the recording handled at this update waits for the loading run.
    if (mDemoCompletionsHandled < mDemoCompletionsReplayed) {
        if (IsLoadingUnderWay())
            return true;
        // No loading run is under way: the replay went another way than the
        // recording and never started the one the recording finished here.
        // Waiting would hold the updates for good; the completion is dropped.
        ReportDemoProblem(StrFormat("demo out of sync at update %d: the recording finished a loading run that "
                                    "this replay has not started",
                                    mUpdateCount));
        mDemoCompletionsHandled = mDemoCompletionsReplayed;
    }
    // The command due now is carried out first; at the end of the stream the
    // updates stop at its last command.
    return mUpdateCount == mDemoStream.NextCommandUpdate();
}

}  // namespace Kite
