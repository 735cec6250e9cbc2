// The HTTP reply parser of the crash report and demo transfers. The reply arrives in
// pieces whose sizes come from the first input byte; the whole reply parsed at once
// must give the same outcome and body as the pieces did.
#include "crash/HTTPResponseParser.h"

#include <cstdlib>

namespace {

Kite::HTTPResponseParser::Outcome Feed(Kite::HTTPResponseParser& parser, const char* text, size_t size, size_t piece)
{
    Kite::HTTPResponseParser::Outcome outcome = Kite::HTTPResponseParser::NEED_MORE;
    size_t pos = 0;
    do {
        const size_t n = size - pos < piece ? size - pos : piece;
        parser.Append(text + pos, n);
        pos += n;
        outcome = parser.Parse();
    } while (outcome == Kite::HTTPResponseParser::NEED_MORE && pos < size);
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    const char* text = reinterpret_cast<const char*>(data + 1);
    Kite::HTTPResponseParser pieces, whole;
    const auto a = Feed(pieces, text, size - 1, piece);
    const auto b = Feed(whole, text, size - 1, size);
    if (a != b || pieces.GetContent() != whole.GetContent())
        std::abort();  // the outcome depends on how the bytes arrived
    return 0;
}
