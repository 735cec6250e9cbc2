#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Buffer.h"
#include "crash/HTTPDemoCommand.h"
#include "crash/HTTPDemoHook.h"
#include "crash/HTTPTransfer.h"
#include "LoopbackServer.h"

using Kite::Buffer;
using Kite::HTTPTransfer;

namespace {

// The command as it stands in the stream after a 4-bit header: flag 0, code
// 17, id, result, content.
TEST(HTTPDemoCommand, BitLayout)
{
    Buffer buffer;
    buffer.WriteNumBits(3, 4);
    Kite::WriteHTTPResultCommand(buffer, 0x01020304, 4, "ab");
    EXPECT_EQ(buffer.GetDataBits(), 4 + 1 + 5 + 32 + 8 + 16 + 16);
    const uint8_t* bytes = buffer.GetDataPtr();
    EXPECT_EQ(bytes[0], 0x23);  // delta 3, flag 0, low three bits of 17
    EXPECT_EQ(bytes[1], 0x12);  // top two bits of 17, then the id's low bits 000100

    buffer.SeekFront();
    EXPECT_EQ(buffer.ReadNumBits(4, false), 3);
    EXPECT_EQ(buffer.ReadNumBits(1, false), 0);
    EXPECT_EQ(buffer.ReadNumBits(5, false), Kite::kDemoHTTPResultCommand);
    EXPECT_EQ(Kite::ReadHTTPResultId(buffer), 0x01020304);
    int result = -1;
    std::string content;
    Kite::ReadHTTPResultPayload(buffer, result, content);
    EXPECT_EQ(result, 4);
    EXPECT_EQ(content, "ab");
}

// A demo stream of HTTP results only. Recording appends commands; playback
// treats the first unread command as the one that is due. Ids of a replay are
// those of a new process: the hook shifts the recorded ids by the distance
// between the first ids of the two runs.
class FakeDemo : public Kite::HTTPDemoHook
{
public:
    bool playing = false;
    bool recording = false;
    Buffer stream;
    int32_t idShift = 0;
    int recorded = 0;

    bool IsPlayingDemo() override { return playing; }
    bool IsRecordingDemo() override { return recording; }
    void RecordHTTPResult(int32_t id, int result, const std::string& content) override
    {
        stream.WriteNumBits(0, 4);
        Kite::WriteHTTPResultCommand(stream, id, result, content);
        ++recorded;
    }
    bool ReplayHTTPResult(int32_t id, int& result, std::string& content) override
    {
        if (mNext >= mCommands.size() || mCommands[mNext].id + idShift != id)
            return false;
        result = mCommands[mNext].result;
        content = mCommands[mNext].content;
        ++mNext;
        return true;
    }
    void StartPlayback()
    {
        stream.SeekFront();
        for (int i = 0; i < recorded; ++i) {
            stream.ReadNumBits(4, false);
            EXPECT_EQ(stream.ReadNumBits(1, false), 0);
            EXPECT_EQ(stream.ReadNumBits(5, false), Kite::kDemoHTTPResultCommand);
            Command c;
            c.id = Kite::ReadHTTPResultId(stream);
            Kite::ReadHTTPResultPayload(stream, c.result, c.content);
            mCommands.push_back(c);
        }
        recording = false;
        playing = true;
    }
    void Queue(int32_t id, int result, const std::string& content) { mCommands.push_back({id, result, content}); }
    size_t Unread() const { return mCommands.size() - mNext; }

private:
    struct Command
    {
        int32_t id;
        int result;
        std::string content;
    };
    std::vector<Command> mCommands;
    size_t mNext = 0;
};

TEST(HTTPTransferDemo, TwoTransfersReplayByIdWithoutNetwork)
{
    FakeDemo demo;
    demo.recording = true;
    HTTPTransfer::SetDemoHook(&demo);

    int32_t recordedFirst = 0;
    {
        LoopbackServer okServer, missingServer;
        okServer.Serve("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst");
        missingServer.Serve("HTTP/1.1 404 Not Found\r\n\r\n");
        HTTPTransfer a, b;
        recordedFirst = a.GetTransferId();
        a.SendRequestString(okServer.GetUrl(), "GET / HTTP/1.1\r\n\r\n");
        b.SendRequestString(missingServer.GetUrl(), "GET / HTTP/1.1\r\n\r\n");
        for (;;) {
            bool aBusy = a.GetResultCode() == HTTPTransfer::RESULT_BUSY;
            bool bBusy = b.GetResultCode() == HTTPTransfer::RESULT_BUSY;
            if (!aBusy && !bBusy)
                break;
            Sleep(5);
        }
        ASSERT_EQ(a.GetResultCode(), HTTPTransfer::RESULT_DONE);
        ASSERT_EQ(b.GetResultCode(), HTTPTransfer::RESULT_NOT_FOUND);
    }
    // Each transfer wrote its final result, after its change to busy when a
    // poll saw it busy.
    ASSERT_GE(demo.recorded, 2);
    ASSERT_LE(demo.recorded, 4);

    demo.StartPlayback();
    // Nothing listens there: a transfer that reached the network would fail.
    std::string nowhere = "127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort());
    HTTPTransfer a, b;
    demo.idShift = a.GetTransferId() - recordedFirst;
    a.SendRequestString(nowhere, "GET / HTTP/1.1\r\n\r\n");
    b.SendRequestString(nowhere, "GET / HTTP/1.1\r\n\r\n");
    for (int polls = 0; polls < 100; ++polls) {
        bool aBusy = a.GetResultCode() == HTTPTransfer::RESULT_BUSY;
        bool bBusy = b.GetResultCode() == HTTPTransfer::RESULT_BUSY;
        if (!aBusy && !bBusy)
            break;
    }
    EXPECT_EQ(a.GetResultCode(), HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(a.GetContent(), "first");
    EXPECT_EQ(b.GetResultCode(), HTTPTransfer::RESULT_NOT_FOUND);
    EXPECT_EQ(demo.Unread(), 0u);
    HTTPTransfer::SetDemoHook(nullptr);
}

// In playback a transfer stays busy while the due command belongs to another
// transfer, and takes its own once that is due.
TEST(HTTPTransferDemo, WaitsForItsOwnCommand)
{
    FakeDemo demo;
    demo.StartPlayback();
    HTTPTransfer::SetDemoHook(&demo);
    HTTPTransfer first, second;
    first.SendRequestString("127.0.0.1:1", "x");
    second.SendRequestString("127.0.0.1:1", "x");
    demo.Queue(first.GetTransferId(), 0, "for first");
    demo.Queue(second.GetTransferId(), 6, "");
    EXPECT_EQ(second.GetResultCode(), HTTPTransfer::RESULT_BUSY);
    EXPECT_EQ(second.GetResultCode(), HTTPTransfer::RESULT_BUSY);
    EXPECT_EQ(first.GetResultCode(), HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(first.GetContent(), "for first");
    EXPECT_EQ(second.GetResultCode(), HTTPTransfer::RESULT_SOCKET_ERROR);
    HTTPTransfer::SetDemoHook(nullptr);
}

}  // namespace
