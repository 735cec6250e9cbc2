/*
 * Parses a response piece by piece: Append adds bytes to mText, and Parse continues from mPos,
 * which moves only past what has been used. The members carry the state between calls, from header
 * lines to a plain or chunked body, so the input may be split anywhere.
 */
#include "crash/HTTPResponseParser.h"

#include <algorithm>
#include <cstdlib>

#include "core/Common.h"

namespace Kite {

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so short lines need no check of their own.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

void HTTPResponseParser::Append(const char* data, size_t count)
{
    mText.append(data, count);
}

HTTPResponseParser::Outcome HTTPResponseParser::Parse()
{
    for (;;) {
        if (!mHeadersDone) {
            // Without a full line mPos stays put, and the next call reads the line from its start
            // again.
            size_t end = mText.find("\r\n", mPos);
            if (end == std::string::npos)
                return NEED_MORE;
            std::string line = mText.substr(mPos, end - mPos);
            mPos = end + 2;
            if (StartsWith(line, "HTTP/1.")) {
                // In "HTTP/1.1 200 OK" the status begins at index 9. A line too short for one
                // gives "", which ends as BAD_STATUS.
                std::string status = line.size() > 9 ? line.substr(9, 3) : std::string();
                if (status == "404")
                    return NOT_FOUND;
                if (status != "200")
                    return BAD_STATUS;
            } else if (StartsWith(line, "Transfer-Encoding: ")) {
                if (line.compare(19, std::string::npos, "identity") != 0)
                    mChunked = true;
            } else if (StartsWith(line, "Content-Length: ")) {
                mContentLength = std::atoi(line.c_str() + 16);
            } else if (line.empty()) {
                mHeadersDone = true;
            }
            continue;
        }

        if (!mChunked) {
            size_t available = mText.size() - mPos;
            // With no length to count down, this path never answers DONE; the closing connection
            // ends the body.
            if (mContentLength <= 0) {
                mContent.append(mText, mPos, available);
                mPos = mText.size();
                return NEED_MORE;
            }
            size_t n = static_cast<size_t>(std::min<long long>(mContentLength, static_cast<long long>(available)));
            mContent.append(mText, mPos, n);
            mPos += n;
            mContentLength -= static_cast<long long>(n);
            return mContentLength == 0 ? DONE : NEED_MORE;
        }

        if (!mInChunk) {
            size_t end = mText.find("\r\n", mPos);
            if (end == std::string::npos)
                return NEED_MORE;
            int size = 0;
            // The size is hexadecimal: "1A" is read as "0x1A", 26 bytes. Zero, or text that does
            // not convert, ends the body.
            if (!StringToInt("0x" + Trim(mText.substr(mPos, end - mPos)), size) || size <= 0)
                return DONE;
            mPos = end + 2;
            mChunkLeft = size;
            mInChunk = true;
            continue;
        }

        size_t available = mText.size() - mPos;
        size_t n = static_cast<size_t>(std::min<long long>(mChunkLeft, static_cast<long long>(available)));
        mContent.append(mText, mPos, n);
        mPos += n;
        mChunkLeft -= static_cast<long long>(n);
        if (mChunkLeft > 0)
            return NEED_MORE;
        // The chunk's data is followed by its own line end.
        if (mText.size() - mPos < 2)
            return NEED_MORE;
        // If fewer than 2 bytes had come, the next call returns here with mChunkLeft at 0, copies
        // nothing and tests again.
        mPos += 2;
        mInChunk = false;
    }
}

}  // namespace Kite
