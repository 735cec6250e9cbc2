#pragma once
// Reads an HTTP/1.x response as its bytes arrive: the status line, the headers
// that decide how the body ends (Content-Length, Transfer-Encoding), and the
// body itself, chunked or not. It works on bytes only (no sockets), so the
// transfer's worker feeds it and tests drive it directly.
//
// Header names are matched with their usual capitals ("Content-Length: ",
// "Transfer-Encoding: "); a header written otherwise is ignored.
#include <cstddef>
#include <string>

namespace Kite {

class HTTPResponseParser
{
public:
    enum Outcome {
        NEED_MORE = 0,  // everything received is read; the body goes on with more bytes
        DONE = 1,       // the body is complete (its length was reached, or the last chunk came)
        NOT_FOUND = 3,  // the status was 404
        BAD_STATUS = 4  // the status was something other than 200 and 404
    };

    // Adds received bytes at the end of what is kept.
    void Append(const char* data, size_t count);
    // Parses as far as the received bytes allow. After DONE, NOT_FOUND or
    // BAD_STATUS the caller stops; NEED_MORE asks for more bytes (a connection
    // that closes then simply ends the body as it stands).
    Outcome Parse();

    // The body received so far (chunk framing removed).
    const std::string& GetContent() const { return mContent; }

private:
    std::string mText;             // every byte received
    size_t mPos = 0;               // the parse position in mText
    std::string mContent;          // the body
    bool mHeadersDone = false;     // the empty line after the headers was read
    bool mChunked = false;         // Transfer-Encoding other than identity
    long long mContentLength = 0;  // body bytes still to come when announced; <= 0 reads until close
    long long mChunkLeft = 0;      // bytes of the current chunk still to come
    bool mInChunk = false;         // a chunk size line was read and its data is being read
};

}  // namespace Kite
