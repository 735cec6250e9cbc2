/*
 * Drives HTTPTransfer over real sockets against a server on the local machine. A test first tells
 * the server what to answer, then sends a request, waits for the worker with WaitFor, and only
 * then reads the final code and content. The table covers the ways a response can end; the single
 * tests cover a large request, the failures, an abort and the reuse of one object. The host
 * resolver is shared by all transfers, so the test that replaces it must put it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "crash/HTTPTransfer.h"
#include "LoopbackServer.h"

using Kite::HTTPTransfer;

namespace {

// Content-Length is counted from the body, so the head stays right for a body of any size; without
// an argument it announces 0.
std::string Request(const std::string& body = std::string())
{
    return "POST /t HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

struct ServerCase
{
    const char* name;
    std::string answer;
    // What the server does with the connection once the answer is sent.
    LoopbackServer::After after;
    int result;
    std::string content;
};

// The rows with HOLD show that the response alone ends the transfer, since no close will come.
// "until close" needs CLOSE, as nothing else marks its end. "closed early" delivers 4 of 10
// announced bytes and still counts as success, with the 4 bytes as content.
const ServerCase kServerCases[] = {
    {"success", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", LoopbackServer::CLOSE, 0, "OK"},
    {"not found", "HTTP/1.1 404 Not Found\r\n\r\n", LoopbackServer::CLOSE, 3, ""},
    {"other status", "HTTP/1.0 500 Internal Server Error\r\n\r\n", LoopbackServer::CLOSE, 4, ""},
    {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n5\r\nefghi\r\n0\r\n\r\n",
     LoopbackServer::HOLD, 0, "abcdefghi"},
    // The announced length ends the transfer although the server keeps the connection.
    {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", LoopbackServer::HOLD, 0, "hello"},
    {"closed early", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd", LoopbackServer::CLOSE, 0, "abcd"},
    {"until close", "HTTP/1.1 200 OK\r\n\r\nall of it", LoopbackServer::CLOSE, 0, "all of it"},
};

class TransferAgainstServer : public ::testing::TestWithParam<ServerCase>
{};

TEST_P(TransferAgainstServer, ResultAndContent)
{
    const ServerCase& c = GetParam();
    LoopbackServer server;
    server.Serve(c.answer, c.after);
    HTTPTransfer transfer;
    std::string request = Request("abc");
    transfer.SendRequestString("http://" + server.GetUrl("/t"), request);
    // Host and port are set as soon as the send call returns, so they can be read before the wait.
    EXPECT_EQ(transfer.GetHost(), "127.0.0.1");
    EXPECT_EQ(transfer.GetPort(), server.GetPort());
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), c.result);
    EXPECT_EQ(transfer.GetContent(), c.content);
    // The server sees exactly the string that was passed in: the transfer adds no headers of its
    // own.
    EXPECT_EQ(server.GetRequests(), request);
}

INSTANTIATE_TEST_SUITE_P(Results, TransferAgainstServer, ::testing::ValuesIn(kServerCases),
                         [](const ::testing::TestParamInfo<ServerCase>& info) {
                             std::string name;
                             // Only blanks are replaced here, so a row name with a hyphen or other
                             // punctuation would be refused by GoogleTest.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += *p == ' ' ? '_' : *p;
                             return name;
                         });

// A request far larger than the socket buffers goes out whole and unchanged.
TEST(HTTPTransfer, LargeRequestArrivesWhole)
{
    LoopbackServer server;
    server.Serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK");
    std::string body;
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
    // is (1792 + 1) & 0xFF = 1. A lost or displaced block therefore changes the comparison.
    for (int i = 0; i < 600000; ++i)
        body += static_cast<char>((i * 7 + i / 251) & 0xFF);
    std::string request = Request(body);
    HTTPTransfer transfer;
    transfer.SendRequestString(server.GetUrl(), request);
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_DONE);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both strings of over 600000
    // bytes.
    EXPECT_TRUE(server.GetRequests() == request);
}

// A refused connection shows as an error on the socket while connecting: 8.
TEST(HTTPTransfer, RefusedConnectionFails)
{
    HTTPTransfer transfer;
    transfer.SendRequestString("127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()), Request());
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_CONNECTION_FAILED);
}

// A server that takes the request and never answers keeps the transfer busy
// until the owner gives up; the abort ends it with 5.
TEST(HTTPTransfer, SilentServerUntilAbort)
{
    LoopbackServer server;
    server.Serve("", LoopbackServer::SILENT);
    HTTPTransfer transfer;
    std::string request = Request("ping");
    transfer.SendRequestString(server.GetUrl(), request);
    // Waits for the connection, so that the abort hits a transfer waiting for its answer and not
    // one still connecting.
    while (server.GetConnections() == 0)
        Sleep(5);
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_BUSY);
    transfer.Abort();
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_ABORTED);
    EXPECT_EQ(server.GetRequests(), request);
}

TEST(HTTPTransfer, UnresolvedHostFails)
{
    // Makes every lookup fail without asking a real name server.
    HTTPTransfer::SetHostResolver([](const std::string&, uint32_t&) { return false; });
    HTTPTransfer transfer;
    transfer.SendRequestString("http://no-such-host.test/x", Request());
    transfer.WaitFor();
    // Comes after WaitFor, when the worker is done with the lookup, and before the checks, so
    // later tests get the usual resolver back.
    HTTPTransfer::SetHostResolver(nullptr);
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_CANT_RESOLVE);
    EXPECT_EQ(transfer.GetHost(), "no-such-host.test");
}

// Idle before anything is prepared; busy until the worker ends; Reset goes back
// to idle with a fresh id, and one object carries transfers one after another.
TEST(HTTPTransfer, LifecycleAndIds)
{
    LoopbackServer server;
    server.Serve("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\none");
    HTTPTransfer transfer;
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_IDLE);
    int32_t first = transfer.GetTransferId();
    // Preparing alone already makes the transfer busy and gives it a new id, though nothing is
    // sent yet.
    transfer.PrepareTransfer(server.GetUrl());
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_BUSY);
    EXPECT_GT(transfer.GetTransferId(), first);
    transfer.Reset();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_IDLE);
    // The second round starts without a Reset. Content "one" and not "oneone" shows that the first
    // answer was dropped.
    for (int round = 0; round < 2; ++round) {
        int32_t before = transfer.GetTransferId();
        transfer.SendRequestString(server.GetUrl(), Request());
        EXPECT_GT(transfer.GetTransferId(), before);
        transfer.WaitFor();
        EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_DONE);
        EXPECT_EQ(transfer.GetContent(), "one");
    }
    // One connection for each round; the prepared transfer that was reset opened none.
    EXPECT_EQ(server.GetConnections(), 2);
}

}  // namespace
