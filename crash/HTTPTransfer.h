#pragma once
// A minimal HTTP/1.x client: sends one prepared request to a host on a worker
// thread of its own and collects the response body while the owner polls the
// result code. In a recorded demo every result change is written into the
// stream; in a played demo no connection is made and the results come from the
// stream (see HTTPDemoHook).
//
// Threads: the owner's thread calls every public operation; the worker only
// writes the result, the content and its own flags. The content may be read
// once GetResultCode has returned something other than 2 (busy).
#include <atomic>
#include <cstdint>
#include <string>

#include <windows.h>

namespace Kite {

class HTTPDemoHook;

class HTTPTransfer
{
public:
    enum Result {
        RESULT_DONE = 0,               // the response came (or the connection ended) without a failure
        RESULT_IDLE = 1,               // nothing prepared
        RESULT_BUSY = 2,               // prepared or running
        RESULT_NOT_FOUND = 3,          // the server answered 404
        RESULT_HTTP_ERROR = 4,         // the server answered another status than 200 and 404
        RESULT_ABORTED = 5,            // Abort was called
        RESULT_SOCKET_ERROR = 6,       // no socket, or waiting on it failed
        RESULT_CANT_RESOLVE = 7,       // the host name did not resolve
        RESULT_CONNECTION_FAILED = 8,  // connecting failed (a refused connection among others)
        RESULT_SEND_FAILED = 9         // sending the request failed
    };

    // Stands in for the name lookup: true with the IPv4 address (network byte
    // order) of the host. Any thread (the workers call it).
    typedef bool (*HostResolver)(const std::string& host, uint32_t& address);

    // Takes a transfer id; idle.
    HTTPTransfer();
    // Aborts and waits for a running worker.
    virtual ~HTTPTransfer();

    // Prepares a transfer to the host of url (see ParseTransferUrl) and sends
    // request exactly as given; the result is 2 until the worker ends.
    void SendRequestString(const std::string& url, const std::string& request);
    // Aborts and waits for a running worker, takes a new transfer id and
    // prepares for the URL's host and port: result 2.
    void PrepareTransfer(const std::string& url);
    // Starts the worker (outside demo playback) for the prepared transfer.
    void StartTransfer();
    // Asks the worker to stop; it ends with 5 within one wait round (100 ms).
    void Abort();
    // Aborts and waits for a running worker; then idle with a new transfer id.
    void Reset();
    // Returns once the started transfer has ended (polling every 20 ms).
    void WaitFor();
    // Records or replays the demo's view of the result, then returns it.
    int GetResultCode();
    // The response body; read it only after the result has left 2.
    const std::string& GetContent() const { return mContent; }
    int32_t GetTransferId() const { return mTransferId; }
    const std::string& GetHost() const { return mHost; }
    int GetPort() const { return mPort; }

    // The demo layer for every transfer (null: always live). Set by the
    // application on the main thread before transfers start.
    static void SetDemoHook(HTTPDemoHook* hook);
    // Replaces the name lookup (null: inet_addr for dotted addresses, then the
    // system's lookup). For tests that must not look up real names.
    static void SetHostResolver(HostResolver resolver);

private:
    // The demo recording or replay of the result (owner's thread).
    void UpdateStatus();
    // Worker side: the first failure stops the later steps.
    void Fail(int code);
    // Waits in 100 ms rounds until the socket is readable or writable; true
    // when it is, or when the transfer is stopping. A socket error fails with
    // failCode and gives false.
    bool WaitForSocket(bool readable, bool writable, int failCode);
    void WorkerMain();
    static unsigned __stdcall WorkerEntry(void* arg);
    // Waits for the worker thread to end and forgets it.
    void JoinWorker();
    int32_t TakeTransferId();

    int32_t mTransferId = 0;
    uintptr_t mSocket = 0;
    std::string mSendBuffer;
    std::string mHost;
    int mPort = 80;
    std::string mContent;
    std::atomic<bool> mPending{false};
    std::atomic<bool> mThreadRunning{false};
    std::atomic<bool> mExiting{false};
    std::atomic<bool> mAborted{false};
    std::atomic<int> mResult{RESULT_IDLE};
    int mLastResult = RESULT_IDLE;
    HANDLE mThread = nullptr;
};

}  // namespace Kite
