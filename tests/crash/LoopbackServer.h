#pragma once
// A one-connection HTTP server on 127.0.0.1 for the transfer tests: it takes
// the request (its head and a body of the announced Content-Length), then
// answers with canned bytes, and closes, holds the connection open, or never
// answers. Nothing leaves the machine.
#include <winsock2.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer
{
public:
    enum After {
        CLOSE = 0,  // close once the answer is written
        HOLD = 1,   // keep the connection open until the server is destroyed
        SILENT = 2  // write nothing and keep the connection open
    };

    // Listens on a free port; a backlog of one.
    LoopbackServer()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        mListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(mListener, reinterpret_cast<sockaddr*>(&at), sizeof(at));
        int size = sizeof(at);
        getsockname(mListener, reinterpret_cast<sockaddr*>(&at), &size);
        mPort = ntohs(at.sin_port);
        listen(mListener, 1);
    }
    ~LoopbackServer()
    {
        mStop = true;
        closesocket(mListener);
        if (mThread.joinable())
            mThread.join();
        WSACleanup();
    }

    // Serves connections one after another, each with the same answer.
    void Serve(const std::string& answer, After after = CLOSE) { ServeEach({answer}, after); }
    // Serves connections one after another: the n-th gets the n-th answer,
    // the later ones the last.
    void ServeEach(const std::vector<std::string>& answers, After after = CLOSE)
    {
        mThread = std::thread([this, answers, after] {
            while (!mStop) {
                SOCKET s = accept(mListener, nullptr, nullptr);
                if (s == INVALID_SOCKET)
                    return;
                std::string request = ReadRequest(s);
                size_t n = mEach.size();
                mEach.push_back(request);
                mRequests.append(request);
                ++mConnections;
                if (after != SILENT)
                    SendAll(s, answers[n < answers.size() ? n : answers.size() - 1]);
                if (after != CLOSE)
                    while (!mStop)
                        Sleep(10);
                closesocket(s);
            }
        });
    }

    int GetPort() const { return mPort; }
    std::string GetUrl(const std::string& path = "/") const { return "127.0.0.1:" + std::to_string(mPort) + path; }
    // Every request received, joined; read it once the transfer has ended.
    const std::string& GetRequests() const { return mRequests; }
    int GetConnections() const { return mConnections; }
    // The request of the n-th connection.
    const std::string& GetRequest(size_t n) const { return mEach.at(n); }

    // A port on 127.0.0.1 where nothing listens.
    static int ClosedPort()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&at), sizeof(at));
        int size = sizeof(at);
        getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
        closesocket(s);
        WSACleanup();
        return ntohs(at.sin_port);
    }

private:
    static std::string ReadRequest(SOCKET s)
    {
        std::string text;
        size_t wanted = std::string::npos;
        char bytes[4096];
        while (wanted == std::string::npos || text.size() < wanted) {
            int n = recv(s, bytes, sizeof(bytes), 0);
            if (n <= 0)
                break;
            text.append(bytes, static_cast<size_t>(n));
            size_t headEnd = text.find("\r\n\r\n");
            if (wanted == std::string::npos && headEnd != std::string::npos) {
                size_t length = 0;
                size_t at = text.find("Content-Length: ");
                if (at != std::string::npos && at < headEnd)
                    length = std::stoul(text.substr(at + 16));
                wanted = headEnd + 4 + length;
            }
        }
        return text;
    }
    static void SendAll(SOCKET s, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            int n = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

    SOCKET mListener = INVALID_SOCKET;
    int mPort = 0;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::string mRequests;
    std::vector<std::string> mEach;
    std::atomic<int> mConnections{0};
};
