/*
 * Defines the outbox's line format in both directions, and the JSON body sent to a collector.
 * RecordLine() and RecordFromJson() mirror each other and must change together, or records on disk
 * turn into bad lines. OutboxReader takes the file in chunks through Feed(), cuts them into lines,
 * adds records to its list and lets markers remove them from the front; Finish() has to follow the
 * last chunk before the result is used. What is left then is the records still waiting, oldest
 * first.
 */
#include "sdk/clients/OutboxFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Korvex::Clients {

namespace {

using Json = nlohmann::ordered_json;

// An id of 128 bytes is accepted when read back, one of 129 is not.
constexpr std::size_t MAX_ID_BYTES = 128;

// Indent -1 puts everything on one line, and line breaks inside texts are escaped, so a record can
// never span two lines of the file. Invalid UTF-8 is replaced instead of throwing.
std::string Dump(const Json& json) {
    // Game texts are not checked for UTF-8 anywhere else; a bad byte must not stop the writer.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The numbers are the positions of the alternatives in RecordValue; reordering that variant means
// changing them here.
const char* TypeName(const RecordValue& value) {
    switch (value.index()) {
        case 1:
            return "string";
        case 2:
            return "int";
        case 3:
            return "double";
        default:
            return "none";
    }
}

std::optional<RecordKind> KindFromName(std::string_view name) {
    // Names come from RecordKindName(), so they are spelled in one place. A new kind must join
    // this list as well, or its lines are refused on reading.
    for (RecordKind kind : {RecordKind::Event, RecordKind::UserProperty, RecordKind::UserId,
                            RecordKind::Revenue, RecordKind::Attribution})
        if (name == RecordKindName(kind)) return kind;
    return std::nullopt;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, which puts the leap day at the end of the year. For 2024-03-01 era
    // is 5, yoe 24, doy 0 and doe 8766, so the result is 730485 + 8766 - 719468 = 19783.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse: 19783 becomes 739251, era 5, doe 8766, yoe 24 and doy 0, which is 2024-03-01 again.
// January and February belong to the March-based year before, hence the 1 added to y at the end.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// The last instant a four-digit year can write.
constexpr std::int64_t LAST_MS = 253402300799999;

// Takes digits alone, no sign or space. The caller must make sure that at + count lies within the
// text.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

Json ParamsJson(const std::vector<RecordParam>& params) {
    // A list of triples keeps the order and repeated keys. The type name is stored because null
    // alone is ambiguous: a double that is not a number gives ["k","double",null], an empty value
    // ["k","none",null].
    Json list = Json::array();
    for (const auto& p : params)
        list.push_back(Json::array({p.Key, TypeName(p.Value), RecordValueJson(p.Value)}));
    return list;
}

// One [key, type, value] triple of a record line.
std::optional<RecordParam> ParamFromJson(const Json& json, std::string& why) {
    // The size is tested before the elements are touched.
    if (!json.is_array() || json.size() != 3 || !json[0].is_string() || !json[1].is_string()) {
        why = "a parameter is not [key, type, value]";
        return std::nullopt;
    }
    RecordParam p{json[0].get<std::string>(), {}};
    const std::string type = json[1].get<std::string>();
    const Json& v = json[2];
    if (type == "string" && v.is_string()) {
        p.Value = v.get<std::string>();
    } else if (type == "int" && v.is_number_integer() &&
               (!v.is_number_unsigned() ||
                v.get<std::uint64_t>() <=
                    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
        // 9223372036854775808 and above parse as unsigned and fail the test above, so the
        // conversion cannot wrap to a negative number.
        p.Value = v.get<std::int64_t>();
    } else if (type == "double" && (v.is_number() || v.is_null())) {
        // Infinity is written as null too, so it comes back as not-a-number. A number without a
        // fraction is accepted as a double.
        p.Value = v.is_null() ? std::numeric_limits<double>::quiet_NaN() : v.get<double>();
    } else if (type == "none" && v.is_null()) {
        p.Value = std::monostate{};
    } else {
        why = fmt::format("parameter \"{}\" is not a value of type \"{}\"", p.Key, type);
        return std::nullopt;
    }
    return p;
}

// Returns nullopt with the reason in why at the first thing that does not fit. Members it does not
// know are ignored.
std::optional<OutboxRecord> RecordFromJson(const Json& json, std::string& why) {
    auto text = [&](const char* member, std::string& out) {
        auto it = json.find(member);
        if (it == json.end() || !it->is_string()) {
            why = fmt::format("member \"{}\" is missing or not text", member);
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    OutboxRecord r;
    std::string time, kind;
    // The chain stops at the first failure, so why names the first member that is missing or not
    // text.
    if (!text("id", r.Id) || !text("time", time) || !text("install", r.InstallationId) ||
        !text("session", r.Session) || !text("kind", kind) || !text("name", r.Name))
        return std::nullopt;
    // Markers and the reader's index find records by id, so one without it could not be tracked.
    if (r.Id.empty() || r.Id.size() > MAX_ID_BYTES) {
        why = "the record id is empty or too long";
        return std::nullopt;
    }
    auto ms = ParseUtcTimestamp(time);
    if (!ms) {
        why = fmt::format("\"{}\" is not a UTC time", time);
        return std::nullopt;
    }
    r.TimeMs = *ms;
    auto k = KindFromName(kind);
    if (!k) {
        why = fmt::format("\"{}\" is not a record kind", kind);
        return std::nullopt;
    }
    r.Kind = *k;
    auto params = json.find("params");
    if (params == json.end() || !params->is_array()) {
        why = "member \"params\" is missing or not a list";
        return std::nullopt;
    }
    // One bad parameter refuses the whole record, so that a record is not uploaded with part of
    // its data gone.
    for (const auto& p : *params) {
        auto param = ParamFromJson(p, why);
        if (!param) return std::nullopt;
        r.Params.push_back(std::move(*param));
    }
    return r;
}

std::string MarkerLine(const char* member, const std::string& id, std::size_t count) {
    Json marker = Json::object();
    marker[member] = id;
    // For people reading the file: the reader goes by the id and ignores the count.
    marker["count"] = count;
    return Dump(marker);
}

// User properties and user ids carry their value as their one parameter.
Json FirstValue(const OutboxRecord& r) {
    // A record without parameters gives null.
    return r.Params.empty() ? Json() : RecordValueJson(r.Params.front().Value);
}

Json BatchItem(const OutboxRecord& r) {
    Json item = Json::object();
    switch (r.Kind) {
        case RecordKind::UserProperty:
            item["type"] = "identify";
            item["traits"] = Json::object({{r.Name, FirstValue(r)}});
            break;
        case RecordKind::UserId:
            item["type"] = "identify";
            item["userId"] = FirstValue(r);
            break;
        // Events, revenue and attribution all go out as "track"; the context below keeps the exact
        // kind.
        default: {
            item["type"] = "track";
            item["event"] = r.Name;
            Json properties = Json::object();
            // For a repeated key the last value wins here, although the record line keeps both.
            for (const auto& p : r.Params) properties[p.Key] = RecordValueJson(p.Value);
            item["properties"] = std::move(properties);
        }
    }
    item["anonymousId"] = r.InstallationId;
    item["timestamp"] = UtcTimestamp(r.TimeMs);
    // Stored with the record, so a batch sent a second time carries the same ids.
    item["messageId"] = r.Id;
    item["context"] = Json::object({{"session", r.Session}, {"kind", RecordKindName(r.Kind)}});
    return item;
}

}  // namespace

Json RecordValueJson(const RecordValue& value) {
    struct {
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(std::int64_t i) const { return i; }
        // JSON has no way to write not-a-number or infinity; both become null.
        Json operator()(double d) const { return std::isfinite(d) ? Json(d) : Json(nullptr); }
    } toJson;
    return std::visit(toJson, value);
}

// These names are stored in the file. Changing one makes records already on disk unreadable, since
// KindFromName() no longer finds them.
const char* RecordKindName(RecordKind kind) {
    switch (kind) {
        case RecordKind::Event:
            return "event";
        case RecordKind::UserProperty:
            return "user_property";
        case RecordKind::UserId:
            return "user_id";
        case RecordKind::Revenue:
            return "revenue";
        case RecordKind::Attribution:
            return "attribution";
    }
    return "event";
}

bool OutboxRecord::operator==(const OutboxRecord& o) const {
    if (Id != o.Id || TimeMs != o.TimeMs || InstallationId != o.InstallationId || Session != o.Session ||
        Kind != o.Kind || Name != o.Name || Params.size() != o.Params.size())
        return false;
    for (std::size_t i = 0; i < Params.size(); ++i) {
        const auto &a = Params[i], &b = o.Params[i];
        // The types must match first, or std::get below could throw.
        if (a.Key != b.Key || a.Value.index() != b.Value.index()) return false;
        // Not-a-number is written as null and read back as not-a-number: the same value here.
        if (auto* x = std::get_if<double>(&a.Value)) {
            double y = std::get<double>(b.Value);
            if (!(*x == y || (std::isnan(*x) && std::isnan(y)))) return false;
        } else if (a.Value != b.Value) {
            return false;
        }
    }
    return true;
}

std::string UtcTimestamp(std::int64_t unixMs) {
    // Keeps the year at four digits and the text at the 24 characters ParseUtcTimestamp() insists
    // on. A negative time is written as 1970-01-01T00:00:00.000Z.
    unixMs = std::clamp<std::int64_t>(unixMs, 0, LAST_MS);
    std::int64_t days = unixMs / 86400000;
    std::int64_t rest = unixMs % 86400000;
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    // 1709254923004 is day 19783 with a rest of 3723004 ms, which gives 2024-03-01T01:02:03.004Z.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", y, m, d, rest / 3600000,
                       rest / 60000 % 60, rest / 1000 % 60, rest % 1000);
}

std::optional<std::int64_t> ParseUtcTimestamp(std::string_view t) {
    // The length is tested first, so the fixed positions used here and in Digits() all exist.
    if (t.size() != 24 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' ||
        t[19] != '.' || t[23] != 'Z')
        return std::nullopt;
    auto y = Digits(t, 0, 4), mo = Digits(t, 5, 2), d = Digits(t, 8, 2), h = Digits(t, 11, 2),
         mi = Digits(t, 14, 2), s = Digits(t, 17, 2), ms = Digits(t, 20, 3);
    if (!y || !mo || !d || !h || !mi || !s || !ms) return std::nullopt;
    if (*mo < 1 || *mo > 12 || *d < 1 || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    std::int64_t days = DaysFromCivil(*y, static_cast<unsigned>(*mo), static_cast<unsigned>(*d));
    // A day past the month's end would roll into the next month: not a date this file writes.
    std::int64_t yy = 0;
    unsigned mm = 0, dd = 0;
    CivilFromDays(days, yy, mm, dd);
    // 2023-02-30 comes back as 2023-03-02 and is refused; 2024-02-29 comes back unchanged.
    if (yy != *y || mm != static_cast<unsigned>(*mo) || dd != static_cast<unsigned>(*d)) return std::nullopt;
    std::int64_t value = days * 86400000 + *h * 3600000 + *mi * 60000 + *s * 1000 + *ms;
    // Times before 1970 are refused, as UtcTimestamp() would write them back as a different time.
    if (value < 0) return std::nullopt;
    return value;
}

// Returns the line without its newline. Members keep the order set here, and reading a record and
// writing it again is expected to give the same length: Load() compares sizes to decide whether
// the file needs a rewrite.
std::string RecordLine(const OutboxRecord& r) {
    Json line = Json::object();
    line["id"] = r.Id;
    line["time"] = UtcTimestamp(r.TimeMs);
    line["install"] = r.InstallationId;
    line["session"] = r.Session;
    line["kind"] = RecordKindName(r.Kind);
    line["name"] = r.Name;
    line["params"] = ParamsJson(r.Params);
    return Dump(line);
}

// For example {"uploaded_through":"a1","count":3}: the record a1 and those before it have left.
std::string UploadedMarkerLine(const std::string& id, std::size_t count) {
    return MarkerLine("uploaded_through", id, count);
}

// Has the same effect on reading as the uploaded marker; the separate name shows why the records
// left.
std::string DroppedMarkerLine(const std::string& id, std::size_t count) {
    return MarkerLine("dropped_through", id, count);
}

// The pointers must not be null and need to stay valid during the call. An empty list gives
// {"batch":[]}.
std::string BatchJson(const std::vector<const OutboxRecord*>& records) {
    Json batch = Json::array();
    for (const OutboxRecord* r : records) batch.push_back(BatchItem(*r));
    return Dump(Json::object({{"batch", std::move(batch)}}));
}

OutboxReader::OutboxReader(std::size_t maxBytes) : _maxBytes(maxBytes) {}

// Chunks may end anywhere, even inside a character; the unfinished end waits in _partial. Feeding
// "ab\nc" and then "d\n" yields the lines "ab" and "cd".
void OutboxReader::Feed(std::string_view chunk) {
    while (!chunk.empty()) {
        std::size_t newline = chunk.find('\n');
        std::string_view piece = chunk.substr(0, newline);
        bool whole = newline != std::string_view::npos;
        chunk.remove_prefix(whole ? newline + 1 : chunk.size());
        // Tested before anything is appended, so a file without newlines cannot make _partial grow
        // past the limit. The rest of such a line is thrown away as it arrives.
        if (!_skipping && _partial.size() + piece.size() > MAX_LINE_BYTES) {
            _skipping = true;
            _partial.clear();
        }
        if (!whole) {
            if (!_skipping) _partial.append(piece);
            return;
        }
        // The overlong line ends here. It counts as one bad line, and reading goes on normally
        // with the next.
        if (_skipping) {
            _skipping = false;
            ++_lineNumber;
            ++_lines;
            Bad(fmt::format("longer than {} bytes", MAX_LINE_BYTES));
            continue;
        }
        if (_partial.empty()) {
            // A line that lies whole within the chunk is parsed in place, without a copy.
            Line(piece, false);
        } else {
            _partial.append(piece);
            Line(_partial, false);
            // Cleared only now, because Line() was given a view into it.
            _partial.clear();
        }
    }
}

void OutboxReader::Finish() {
    // An overlong line that never ended counts as torn, not bad, like any other unreadable last
    // line.
    if (_skipping) {
        ++_lineNumber;
        ++_lines;
        ++_tornLines;
    } else if (!_partial.empty()) {
        std::string last = std::move(_partial);
        Line(last, true);
    }
    _skipping = false;
    _partial.clear();
    // Markers have all been applied by now, so what is over the cap really is waiting. With a cap
    // of 1000 and 1300 bytes held, two oldest records of 200 bytes each go and 900 remain.
    while (_heldBytes > _maxBytes && !_records.empty()) {
        PopFront();
        ++_dropped;
    }
}

// Handles one line without its newline. With last set, a line that cannot be used counts as torn;
// a complete record that merely lacks its newline is kept. Blank lines raise the line number but
// are no problem.
void OutboxReader::Line(std::string_view line, bool last) {
    ++_lineNumber;
    ++_lines;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) return;
    std::string why;
    // The false turns exceptions off: bad JSON comes back as a discarded value.
    Json json = Json::parse(line, nullptr, false);
    if (json.is_discarded()) {
        why = "not JSON";
    } else if (!json.is_object()) {
        why = "not a JSON object";
    } else if (json.contains("id")) {
        if (auto record = RecordFromJson(json, why)) {
            // The first record with an id wins. Once it has left, the index forgets the id and a
            // later record may use it.
            if (_index.count(record->Id)) {
                why = fmt::format("a second record with id \"{}\"", record->Id);
            } else {
                // Measured on the line as it would be written now, not as it was read, because the
                // size counts towards the cap and a rewrite.
                std::size_t bytes = RecordLine(*record).size() + 1;
                // Done before the push and the move: the size is then still the new record's
                // offset from the front, and its id is intact. With front ordinal 3 and four
                // records held, it gets 7.
                _index.emplace(record->Id, _frontOrdinal + _records.size());
                _heldBytes += bytes;
                _records.push_back({std::move(*record), bytes});
                // The writer notes its drops in a marker after the batch that caused them: the
                // exact cap waits for the end, so those records are not counted twice.
                while (_heldBytes > 2 * _maxBytes && !_records.empty()) {
                    PopFront();
                    ++_dropped;
                }
                return;
            }
        }
    } else {
        for (const char* member : {"uploaded_through", "dropped_through"}) {
            auto it = json.find(member);
            if (it == json.end()) continue;
            if (!it->is_string()) {
                why = fmt::format("member \"{}\" is not text", member);
                break;
            }
            Marker(it->get<std::string>());
            return;
        }
        // A reason is already there when a marker's member was not text.
        if (why.empty()) why = "neither a record nor a marker";
    }
    if (last)
        ++_tornLines;
    else
        Bad(why);
}

void OutboxReader::Bad(const std::string& why) {
    ++_badLines;
    // The count goes on while the texts stop at MAX_PROBLEMS, so a badly damaged file cannot fill
    // memory or the log.
    if (_problems.size() < MAX_PROBLEMS) _problems.push_back(fmt::format("line {}: {}", _lineNumber, why));
}

void OutboxReader::Marker(const std::string& id) {
    // A marker naming a record no longer held (dropped for the cap while reading) changes nothing.
    auto it = _index.find(id);
    if (it == _index.end()) return;
    // Copied first, because PopFront() erases the index entry that it points to. With ordinals 3
    // to 7 held and a marker for 5, three records go and the front becomes 6.
    std::uint64_t through = it->second;
    while (!_records.empty() && _frontOrdinal <= through) PopFront();
}

// The list must not be empty. The index entry goes first, while the record's id still exists.
// Raising _frontOrdinal keeps the ordinals of the remaining records right without renumbering
// them.
void OutboxReader::PopFront() {
    _index.erase(_records.front().Record.Id);
    _heldBytes -= _records.front().Bytes;
    _records.pop_front();
    ++_frontOrdinal;
}

}  // namespace Korvex::Clients
