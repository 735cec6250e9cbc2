#pragma once
// The host and port of a transfer's URL. Platform-free.
#include <string>

namespace Kite {

// The host starts after the first "//" (or at the start without one) and ends
// before the next "/" (or at the end). A ":" in it separates the port, read as
// a C decimal number (so a bad number gives 0); without one the port is 80.
// The rest of the URL is not used.
void ParseTransferUrl(const std::string& url, std::string& host, int& port);

}  // namespace Kite
