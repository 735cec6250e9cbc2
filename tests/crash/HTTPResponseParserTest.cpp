/*
 * Runs one table of HTTP responses through the parser twice, once in a single piece and once byte
 * by byte, and expects the same outcome and content from both. This shows that the result does not
 * depend on how the network splits the data. A separate table checks how a transfer URL is taken
 * apart into host and port.
 */
#include <gtest/gtest.h>

#include <string>

#include "crash/HTTPResponseParser.h"
#include "crash/HTTPUrl.h"

using Kite::HTTPResponseParser;

namespace {

struct ResponseCase
{
    // Also becomes part of the test's name, so it must stay unique once its blanks and hyphens
    // have turned into underscores.
    const char* name;
    std::string response;
    HTTPResponseParser::Outcome outcome;  // after every byte was offered (NEED_MORE: the body runs to the close)
    std::string content;
};

// Content is expected even where the outcome is NEED_MORE, because a body without a reached end is
// handed over as far as it came. For an error status it stays empty: the "bad" sent with the 500
// is not kept. Chunk sizes are hexadecimal, so 1a announces the 26 letters; zz is no number and
// ends the body as DONE with the "ab" read before it.
const ResponseCase kResponses[] = {
    {"length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", HTTPResponseParser::DONE, "OK"},
    {"length stops early", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", HTTPResponseParser::DONE, "hello"},
    {"length not reached", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd", HTTPResponseParser::NEED_MORE, "abcd"},
    {"not found", "HTTP/1.1 404 Not Found\r\n\r\n", HTTPResponseParser::NOT_FOUND, ""},
    {"server error", "HTTP/1.0 500 Internal Server Error\r\nContent-Length: 3\r\n\r\nbad",
     HTTPResponseParser::BAD_STATUS, ""},
    {"redirect", "HTTP/1.1 302 Found\r\n\r\n", HTTPResponseParser::BAD_STATUS, ""},
    {"until close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nline one\r\nline two", HTTPResponseParser::NEED_MORE,
     "line one\r\nline two"},
    {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n5\r\nefghi\r\n0\r\n\r\n",
     HTTPResponseParser::DONE, "abcdefghi"},
    {"gzip is chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n3\r\nxyz\r\n0\r\n\r\n",
     HTTPResponseParser::DONE, "xyz"},
    {"identity is not chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n\r\n3\r\nxyz",
     HTTPResponseParser::NEED_MORE, "3\r\nxyz"},
    {"hexadecimal chunk size",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n",
     HTTPResponseParser::DONE, "abcdefghijklmnopqrstuvwxyz"},
    {"size line with blanks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n 2 \r\nab\r\n0\r\n\r\n",
     HTTPResponseParser::DONE, "ab"},
    {"bad size line ends", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\nzz\r\ncd\r\n",
     HTTPResponseParser::DONE, "ab"},
    {"chunk cut off", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\nabc", HTTPResponseParser::NEED_MORE,
     "abc"},
    // Header names are matched with their usual capitals only.
    {"lower-case length ignored", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nOKmore", HTTPResponseParser::NEED_MORE,
     "OKmore"},
    // Only a line that begins "HTTP/1." is a status line.
    {"status text elsewhere", "HTTP/1.1 200 OK\r\nServer: HTTP/1.1 404\r\nContent-Length: 1\r\n\r\nz",
     HTTPResponseParser::DONE, "z"},
};

class ResponseTable : public ::testing::TestWithParam<ResponseCase>
{};

TEST_P(ResponseTable, WholeResponse)
{
    const ResponseCase& c = GetParam();
    HTTPResponseParser parser;
    // A single Parse call has to work through everything that was appended, including several
    // chunks in a row.
    parser.Append(c.response.data(), c.response.size());
    EXPECT_EQ(parser.Parse(), c.outcome);
    EXPECT_EQ(parser.GetContent(), c.content);
}

// The bytes arrive one at a time: every split point of the status line, the
// headers, the size lines and the chunk ends is crossed.
TEST_P(ResponseTable, ByteByByte)
{
    const ResponseCase& c = GetParam();
    HTTPResponseParser parser;
    HTTPResponseParser::Outcome outcome = HTTPResponseParser::NEED_MORE;
    // Stops at the first final outcome, so in "length stops early" the parser never gets to see
    // EXTRA here, while the test above hands it over and expects it to be left out.
    for (size_t i = 0; i < c.response.size() && outcome == HTTPResponseParser::NEED_MORE; ++i) {
        parser.Append(&c.response[i], 1);
        outcome = parser.Parse();
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(parser.GetContent(), c.content);
}

INSTANTIATE_TEST_SUITE_P(Responses, ResponseTable, ::testing::ValuesIn(kResponses),
                         [](const ::testing::TestParamInfo<ResponseCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "lower-case length ignored" becomes
                             // lower_case_length_ignored.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(HTTPUrl, HostAndPort)
{
    // A port counts only before the first slash of the path, so "/x:9/y" leaves the default of 80.
    // A port that is not a number gives 0 and not the default.
    struct
    {
        const char* url;
        const char* host;
        int port;
    } cases[] = {
        {"http://example.test:8080/a/b", "example.test", 8080},
        {"example.test", "example.test", 80},
        {"127.0.0.1:54321", "127.0.0.1", 54321},
        {"http://example.test/x:9/y", "example.test", 80},
        {"//host:bad/", "host", 0},
        {"host/path", "host", 80},
    };
    for (const auto& c : cases) {
        std::string host;
        // No case expects -1, so a port that the parser failed to set would be noticed.
        int port = -1;
        Kite::ParseTransferUrl(c.url, host, port);
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
}

}  // namespace
