#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// What one analytics record is, how it is written as a line of the outbox, read back, and sent to a
// collector. The outbox ("analytics.outbox.jsonl") holds one JSON object per line: records, and
// markers saying that every record up to one id has left (uploaded, or dropped for the size cap).
// docs/analytics.md describes the lines for whoever reads the file.
namespace Korvex::Clients {

// A parameter value: none (an attribution value made from a number or a flag), text, a 64-bit
// integer or a double.
using RecordValue = std::variant<std::monostate, std::string, std::int64_t, double>;
struct RecordParam {
    std::string Key;
    RecordValue Value;
};

enum class RecordKind { Event, UserProperty, UserId, Revenue, Attribution };
const char* RecordKindName(RecordKind kind);

struct OutboxRecord {
    // Unique per record: a collector drops a second copy of an id it has seen.
    std::string Id;
    std::int64_t TimeMs = 0;  // Unix time in milliseconds
    std::string InstallationId;
    std::string Session;
    RecordKind Kind = RecordKind::Event;
    std::string Name;
    std::vector<RecordParam> Params;

    bool operator==(const OutboxRecord&) const;
};

// No line the game writes comes near this; a longer one is not ours and is skipped unread.
inline constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;

// The record as one line of JSON (no newline). Text that is not UTF-8 is written with U+FFFD in
// place of the bad bytes; a double that is not finite is written as null.
std::string RecordLine(const OutboxRecord& record);
// The markers: every record up to and including `id` has been uploaded, or dropped for the cap.
std::string UploadedMarkerLine(const std::string& id, std::size_t count);
std::string DroppedMarkerLine(const std::string& id, std::size_t count);

// A value as JSON: null for none and for a double that is not finite.
nlohmann::ordered_json RecordValueJson(const RecordValue& value);

// "2026-12-24T00:51:05.123Z" and back; nullopt for anything else.
std::string UtcTimestamp(std::int64_t unixMs);
std::optional<std::int64_t> ParseUtcTimestamp(std::string_view text);

// The records as a collector's batch: {"batch":[{"type":"track",...},...]}. Events, revenue and
// attribution records are "track" calls; user properties and user ids are "identify" calls.
std::string BatchJson(const std::vector<const OutboxRecord*>& records);

// Reads outbox text back, a chunk at a time (the file is outside input: it may be cut short by a
// kill, edited, or not ours at all). Bad lines are skipped and described; a last line without its
// newline that is not a whole record is a torn write and only counted. Markers take the records
// they name out; the oldest records go when those held pass `maxBytes` at the end (twice that on
// the way, so a huge file never fills the memory).
class OutboxReader {
public:
    struct Held {
        OutboxRecord Record;
        std::size_t Bytes = 0;  // its line with the newline
    };

    explicit OutboxReader(std::size_t maxBytes);

    void Feed(std::string_view chunk);
    // The text has ended.
    void Finish();

    std::deque<Held>& Records() { return _records; }
    std::size_t HeldBytes() const { return _heldBytes; }
    std::int64_t BadLines() const { return _badLines; }
    std::int64_t TornLines() const { return _tornLines; }
    std::int64_t DroppedForCap() const { return _dropped; }
    // Lines read, of any kind (for telling whether the text held more than the records kept).
    std::int64_t Lines() const { return _lines; }
    // Why the first bad lines were skipped ("line 7: not JSON"), at most MAX_PROBLEMS of them.
    const std::vector<std::string>& Problems() const { return _problems; }
    static constexpr std::size_t MAX_PROBLEMS = 10;

private:
    void Line(std::string_view line, bool last);
    void Bad(const std::string& why);
    void Marker(const std::string& id);
    void PopFront();

    std::size_t _maxBytes;
    std::string _partial;
    bool _skipping = false;  // inside a line too long to keep
    std::int64_t _lineNumber = 0;
    std::deque<Held> _records;
    std::unordered_map<std::string, std::uint64_t> _index;  // id -> ordinal of each record held
    std::uint64_t _frontOrdinal = 0;
    std::size_t _heldBytes = 0;
    std::int64_t _badLines = 0, _tornLines = 0, _dropped = 0, _lines = 0;
    std::vector<std::string> _problems;
};

}  // namespace Korvex::Clients
