#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DemoStream.h"
#include "crash/HTTPDemoHook.h"
#include "crash/HTTPTransfer.h"
#include "LoopbackServer.h"

using Kite::DemoCommand;
using Kite::DemoStream;
using Kite::HTTPTransfer;

namespace {

DemoCommand HttpResult(int32_t id, int result, const std::string& content)
{
    DemoCommand c;
    c.mCode = Kite::DEMO_HTTP_RESULT;
    c.mValue = id;
    c.mValue2 = result;
    c.mBytes = content;
    return c;
}

// The HTTP result as the demo stream records it: the common header (4-bit gap,
// flag 0 for the long form, 5-bit code 17), the transfer id (32 bits), the
// result (8 bits), then the content whole: a 32-bit length and the bytes.
TEST(HTTPDemoCommand, BitLayout)
{
    DemoStream rec;
    rec.StartRecording();
    rec.WriteCommand(3, HttpResult(0x01020304, 4, "ab"));
    const Kite::Buffer& buffer = rec.GetBuffer();
    EXPECT_EQ(buffer.GetDataBits(), 4 + 1 + 5 + 32 + 8 + 32 + 2 * 8);
    const uint8_t* bytes = buffer.GetDataPtr();
    EXPECT_EQ(bytes[0], 0x23);  // gap 3, flag 0, low three bits of 17
    EXPECT_EQ(bytes[1], 0x12);  // top two bits of 17, then the id's low bits 000100
    EXPECT_EQ(bytes[5], 0x10);  // the id's top bits 00, then the result 4 from bit 2
    EXPECT_EQ(bytes[6], 0x08);  // the result's top bits 00, then the length 2 from bit 2

    DemoStream play;
    play.StartPlayback(buffer.GetDataPtr(), buffer.GetDataLen());
    EXPECT_FALSE(play.ReadHeader(2));
    ASSERT_TRUE(play.ReadHeader(3));
    EXPECT_FALSE(play.PendingShort());
    EXPECT_EQ(play.PendingCode(), Kite::DEMO_HTTP_RESULT);
    DemoCommand c;
    ASSERT_TRUE(play.ReadCommand(c));
    EXPECT_EQ(c.mValue, 0x01020304);
    EXPECT_EQ(c.mValue2, 4);
    EXPECT_EQ(c.mBytes, "ab");
    EXPECT_TRUE(play.AtEnd());
}

// A demo stream of HTTP results only, on the demo stream's own encoding.
// Recording appends commands; playback treats the first unread command as the
// one that is due. Ids of a replay are those of a new process: the hook shifts
// the recorded ids by the distance between the first ids of the two runs.
class FakeDemo : public Kite::HTTPDemoHook
{
public:
    bool playing = false;
    bool recording = false;
    DemoStream stream;
    int32_t idShift = 0;
    int recorded = 0;

    FakeDemo() { stream.StartRecording(); }

    bool IsPlayingDemo() override { return playing; }
    bool IsRecordingDemo() override { return recording; }
    void RecordHTTPResult(int32_t id, int result, const std::string& content) override
    {
        stream.WriteCommand(0, HttpResult(id, result, content));
        ++recorded;
    }
    bool ReplayHTTPResult(int32_t id, int& result, std::string& content) override
    {
        if (mNext >= mCommands.size() || mCommands[mNext].mValue + idShift != id)
            return false;
        result = mCommands[mNext].mValue2;
        content = mCommands[mNext].mBytes;
        ++mNext;
        return true;
    }
    void StartPlayback()
    {
        const Kite::Buffer& bits = stream.GetBuffer();
        DemoStream play;
        play.StartPlayback(bits.GetDataPtr(), bits.GetDataLen());
        while (!play.AtEnd() && play.ReadHeader(0)) {
            EXPECT_FALSE(play.PendingShort());
            EXPECT_EQ(play.PendingCode(), Kite::DEMO_HTTP_RESULT);
            DemoCommand c;
            ASSERT_TRUE(play.ReadCommand(c));
            mCommands.push_back(c);
        }
        recording = false;
        playing = true;
    }
    void Queue(int32_t id, int result, const std::string& content)
    {
        mCommands.push_back(HttpResult(id, result, content));
    }
    size_t Unread() const { return mCommands.size() - mNext; }

private:
    std::vector<DemoCommand> mCommands;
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
