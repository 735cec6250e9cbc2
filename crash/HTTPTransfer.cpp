/*
 * Runs one HTTP request at a time on a worker thread while the owner polls for a result code.
 * PrepareTransfer stops earlier work and sets the host, port and busy result, StartTransfer
 * launches the worker, and WorkerMain resolves, connects, sends and receives until the parser is
 * done, a step fails or mExiting is set. The threads share plain strings without a lock: the owner
 * prepares them while no worker runs, and mResult leaving busy hands over the content. During demo
 * playback no worker starts, and UpdateStatus supplies result and content instead.
 */
#include "crash/HTTPTransfer.h"

#include <winsock2.h>

#include <process.h>

#include "crash/HTTPDemoHook.h"
#include "crash/HTTPResponseParser.h"
#include "crash/HTTPUrl.h"

namespace Kite {

namespace {

// Ids are handed out in construction and preparation order, so a replayed run
// matches its recorded results by id.
std::atomic<int32_t> gNextTransferId{1};
std::atomic<HTTPDemoHook*> gDemoHook{nullptr};
std::atomic<HTTPTransfer::HostResolver> gResolver{nullptr};

bool SystemResolve(const std::string& host, uint32_t& address)
{
    address = inet_addr(host.c_str());
    if (address != INADDR_NONE)
        return true;
    hostent* entry = gethostbyname(host.c_str());
    if (!entry || !entry->h_addr_list || !entry->h_addr_list[0])
        return false;
    address = *reinterpret_cast<const uint32_t*>(entry->h_addr_list[0]);
    return address != INADDR_NONE;
}

}  // namespace

void HTTPTransfer::SetDemoHook(HTTPDemoHook* hook)
{
    gDemoHook = hook;
}

void HTTPTransfer::SetHostResolver(HostResolver resolver)
{
    gResolver = resolver;
}

int32_t HTTPTransfer::TakeTransferId()
{
    return gNextTransferId++;
}

HTTPTransfer::HTTPTransfer()
{
    mTransferId = TakeTransferId();
}

HTTPTransfer::~HTTPTransfer()
{
    Abort();
    // Polls the thread flag and not mPending, which can stay set in playback with no worker to
    // clear it.
    while (mThreadRunning)
        Sleep(20);
    JoinWorker();
}

void HTTPTransfer::SendRequestString(const std::string& url, const std::string& request)
{
    PrepareTransfer(url);
    mSendBuffer = request;
    StartTransfer();
}

void HTTPTransfer::PrepareTransfer(const std::string& url)
{
    Reset();
    // The second id of this call, after the one Reset took: the first object of a run is
    // constructed with 1 and sends its first request under 3. Adding or dropping a take would
    // shift later ids away from a recorded demo.
    mTransferId = TakeTransferId();
    mExiting = false;
    mAborted = false;
    mContent.clear();
    ParseTransferUrl(url, mHost, mPort);
    mResult = RESULT_BUSY;
}

void HTTPTransfer::StartTransfer()
{
    mPending = true;
    HTTPDemoHook* hook = gDemoHook;
    if (hook && hook->IsPlayingDemo())
        return;
    // Set before the thread exists: a quick worker could otherwise clear the flag first and have
    // it set again here, leaving the destructor waiting forever.
    mThreadRunning = true;
    mThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &HTTPTransfer::WorkerEntry, this, 0, nullptr));
    if (!mThread) {
        mResult = RESULT_SOCKET_ERROR;
        mThreadRunning = false;
        mPending = false;
    }
}

void HTTPTransfer::Abort()
{
    // mAborted goes first, so a worker that stops on this mExiting also sees mAborted and ends
    // with RESULT_ABORTED instead of RESULT_DONE.
    mAborted = true;
    mExiting = true;
}

void HTTPTransfer::Reset()
{
    if (mThreadRunning) {
        Abort();
        WaitFor();
    }
    JoinWorker();
    mResult = RESULT_IDLE;
    mLastResult = RESULT_IDLE;
    mTransferId = TakeTransferId();
    mContent.clear();
    mSendBuffer.clear();
    mExiting = false;
    mAborted = false;
    mPending = false;
}

void HTTPTransfer::WaitFor()
{
    while (mPending) {
        // In playback this call is what clears mPending, so the loop would not end without it.
        UpdateStatus();
        Sleep(20);
    }
}

int HTTPTransfer::GetResultCode()
{
    UpdateStatus();
    return mResult;
}

void HTTPTransfer::UpdateStatus()
{
    HTTPDemoHook* hook = gDemoHook;
    if (!hook)
        return;
    if (hook->IsRecordingDemo()) {
        // Read once, so the comparison, the recorded code and the choice of content agree even if
        // the worker changes mResult meanwhile.
        int result = mResult;
        if (result != mLastResult) {
            hook->RecordHTTPResult(mTransferId, result, result == RESULT_BUSY ? std::string() : mContent);
            mLastResult = result;
        }
    } else if (hook->IsPlayingDemo()) {
        int result = 0;
        std::string content;
        if (hook->ReplayHTTPResult(mTransferId, result, content)) {
            mContent = content;
            mLastResult = result;
            mResult = result;
            if (result != RESULT_BUSY)
                mPending = false;
        }
    }
}

void HTTPTransfer::JoinWorker()
{
    if (mThread) {
        // The worker clears its flags shortly before its thread returns, so the handle is what
        // proves the thread has ended.
        WaitForSingleObject(mThread, INFINITE);
        CloseHandle(mThread);
        mThread = nullptr;
    }
}

void HTTPTransfer::Fail(int code)
{
    mExiting = true;
    mResult = code;
}

bool HTTPTransfer::WaitForSocket(bool readable, bool writable, int failCode)
{
    SOCKET s = static_cast<SOCKET>(mSocket);
    for (;;) {
        // Stopping also gives true, so callers check mExiting before they use the socket.
        if (mExiting)
            return true;
        // select overwrites the sets with its answer, so each round builds them anew; a timeout
        // leaves them empty and loops.
        fd_set readSet, writeSet, errorSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&errorSet);
        if (readable)
            FD_SET(s, &readSet);
        if (writable)
            FD_SET(s, &writeSet);
        FD_SET(s, &errorSet);
        timeval timeout = {0, 100000};
        int n = select(64, &readSet, &writeSet, &errorSet, &timeout);
        if (n == SOCKET_ERROR || FD_ISSET(s, &errorSet)) {
            Fail(failCode);
            return false;
        }
        if (FD_ISSET(s, &readSet) || FD_ISSET(s, &writeSet))
            return true;
    }
}

unsigned __stdcall HTTPTransfer::WorkerEntry(void* arg)
{
    static_cast<HTTPTransfer*>(arg)->WorkerMain();
    return 0;
}

void HTTPTransfer::WorkerMain()
{
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    mSocket = static_cast<uintptr_t>(s);
    if (s == INVALID_SOCKET) {
        mSocket = 0;
        Fail(RESULT_SOCKET_ERROR);
    } else {
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
    }
    HTTPResponseParser parser;

    if (!mExiting) {
        uint32_t address = 0;
        HostResolver resolve = gResolver;
        if (!(resolve ? resolve : SystemResolve)(mHost, address) || address == INADDR_NONE)
            Fail(RESULT_CANT_RESOLVE);
        if (!mExiting) {
            sockaddr_in to = {};
            to.sin_family = AF_INET;
            to.sin_port = htons(static_cast<u_short>(mPort));
            to.sin_addr.s_addr = address;
            if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
                if (WSAGetLastError() != WSAEWOULDBLOCK)
                    Fail(RESULT_CONNECTION_FAILED);
                // A refused connection shows as an error on the socket: that is
                // a failed connection, not a socket failure.
                else if (!WaitForSocket(false, true, RESULT_CONNECTION_FAILED))
                    Fail(RESULT_CONNECTION_FAILED);
            }
        }
        while (!mSendBuffer.empty() && !mExiting) {
            WaitForSocket(false, true, RESULT_SOCKET_ERROR);
            if (mExiting)
                break;
            int sent = send(s, mSendBuffer.data(), static_cast<int>(mSendBuffer.size()), 0);
            if (sent < 1) {
                // Writable can still be too full for the bytes: wait again.
                if (WSAGetLastError() == WSAEWOULDBLOCK)
                    continue;
                Fail(RESULT_SEND_FAILED);
                break;
            }
            // send may take part of the data: if 600 of 1000 bytes go out, the last 400 stay for
            // the next round.
            mSendBuffer.erase(0, static_cast<size_t>(sent));
        }
        while (!mExiting) {
            // Parsed before waiting, so a complete response ends the loop without the server
            // having to close the connection.
            HTTPResponseParser::Outcome outcome = parser.Parse();
            if (outcome == HTTPResponseParser::DONE)
                break;
            if (outcome == HTTPResponseParser::NOT_FOUND || outcome == HTTPResponseParser::BAD_STATUS) {
                // The outcome goes out unchanged as the result code, so these two values must
                // match RESULT_NOT_FOUND and RESULT_HTTP_ERROR.
                Fail(outcome);
                break;
            }
            if (!WaitForSocket(true, false, RESULT_SOCKET_ERROR) || mExiting)
                break;
            char bytes[256];
            int received = recv(s, bytes, sizeof(bytes), 0);
            if (received < 1) {
                if (received < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
                    continue;
                break;  // closed: the body ends as it stands
            }
            parser.Append(bytes, static_cast<size_t>(received));
        }
    }

    if (s != INVALID_SOCKET)
        closesocket(s);
    mSocket = 0;
    WSACleanup();
    // The owner reads the content once the result has left 2, so it is
    // written only while the result still says busy.
    bool stillBusy = mResult == RESULT_BUSY;
    if (stillBusy)
        mContent = parser.GetContent();
    // An abort overrides even an earlier failure code. If the result was still busy, the content
    // keeps what the parser had so far.
    if (mAborted)
        Fail(RESULT_ABORTED);
    else if (stillBusy)
        mResult = RESULT_DONE;
    // mPending is cleared last: once WaitFor sees it, the worker has finished with the other
    // members.
    mThreadRunning = false;
    mPending = false;
}

}  // namespace Kite
