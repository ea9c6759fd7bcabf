// The analytics outbox read back on start, on arbitrary text cut into arbitrary chunks (a kill, a
// full disk or a hand edit can leave anything in the file). The reader never throws, keeps no more
// than its cap, holds each id once, and every record it keeps writes and reads back the same; how
// the text is cut into chunks changes nothing.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "sdk/clients/OutboxFormat.h"

using namespace Korvex::Clients;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the chunk length and the cap, so small caps are reached too.
    std::size_t chunk = data[0] % 97 + 1;
    std::size_t cap = static_cast<std::size_t>(data[1]) * 64;
    std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

    OutboxReader whole(cap), chunked(cap);
    whole.Feed(text);
    whole.Finish();
    for (std::size_t at = 0; at < text.size(); at += chunk) chunked.Feed(text.substr(at, chunk));
    chunked.Finish();

    if (whole.HeldBytes() > cap || whole.Records().size() != chunked.Records().size() ||
        whole.BadLines() != chunked.BadLines() || whole.TornLines() != chunked.TornLines())
        __builtin_trap();
    std::set<std::string> ids;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < whole.Records().size(); ++i) {
        const OutboxRecord& r = whole.Records()[i].Record;
        if (!(r == chunked.Records()[i].Record) || !ids.insert(r.Id).second) __builtin_trap();
        std::string line = RecordLine(r);
        bytes += whole.Records()[i].Bytes;
        OutboxReader again(line.size() + 1);
        again.Feed(line + "\n");
        again.Finish();
        if (again.Records().size() != 1 || !(again.Records()[0].Record == r)) __builtin_trap();
    }
    if (bytes != whole.HeldBytes()) __builtin_trap();
    std::vector<const OutboxRecord*> records;
    for (const auto& held : whole.Records()) records.push_back(&held.Record);
    (void)BatchJson(records);
    return 0;
}
