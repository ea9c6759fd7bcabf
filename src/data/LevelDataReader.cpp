// Reading the level files. They are read at every start, so the text goes through simdjson, whose
// parse validates the whole document in one pass, and the records are filled straight from its
// flat result. A text simdjson refuses goes to nlohmann's parser, which decides as it always has:
// its own error for text that is not JSON, and the same records (or record errors) for what simdjson
// alone refuses (a byte-order mark, integers beyond 64 bits, nesting deeper than 1024). Both feed
// one record reader, so a level file reads the same whichever parser took it.
#include <simdjson.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "data/LevelData.h"
#include "engine/io/AtomicFile.h"

namespace Velloran {
namespace {

using Json = nlohmann::ordered_json;

// A fault found while reading one record; caught and turned into a message naming file and record.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A JSON number as the reader sees it, whichever parser read it.
struct Number {
    enum class Kind { None, Unsigned, Signed, Float } Type = Kind::None;
    std::uint64_t U = 0;
    std::int64_t I = 0;
    double D = 0;

    double AsDouble() const {
        return Type == Kind::Unsigned ? static_cast<double>(U)
               : Type == Kind::Signed ? static_cast<double>(I)
                                      : D;
    }
    // As nlohmann writes it, so messages quote a value the same way for both parsers.
    std::string Text() const {
        if (Type == Kind::Unsigned) return std::to_string(U);
        if (Type == Kind::Signed) return std::to_string(I);
        return Json(D).dump();
    }
};

// simdjson's document. Members are looked up by scanning: a record has four, and the last of
// a repeated name counts, as in nlohmann's tree.
class FastValue {
public:
    explicit FastValue(simdjson::dom::element e) : _e(e) {}
    bool IsObject() const { return _e.is_object(); }
    bool IsArray() const { return _e.is_array(); }
    Number Num() const {
        Number n;
        switch (_e.type()) {
            case simdjson::dom::element_type::UINT64:
                n.Type = Number::Kind::Unsigned;
                n.U = _e.get_uint64().value_unsafe();
                break;
            case simdjson::dom::element_type::INT64:
                n.Type = Number::Kind::Signed;
                n.I = _e.get_int64().value_unsafe();
                break;
            case simdjson::dom::element_type::DOUBLE:
                n.Type = Number::Kind::Float;
                n.D = _e.get_double().value_unsafe();
                break;
            default:
                break;
        }
        return n;
    }
    std::optional<FastValue> Member(std::string_view name) const {
        std::optional<FastValue> found;
        const simdjson::dom::object fields = _e.get_object().value_unsafe();
        for (auto field : fields)
            if (field.key == name) found.emplace(field.value);
        return found;
    }
    std::size_t Size() const { return _e.get_array().value_unsafe().size(); }
    template <class F>
    void Each(F&& f) const {
        const simdjson::dom::array values = _e.get_array().value_unsafe();
        for (auto v : values) f(FastValue(v));
    }

private:
    simdjson::dom::element _e;
};

// nlohmann's tree, for the texts simdjson refuses.
class TreeValue {
public:
    explicit TreeValue(const Json& j) : _j(&j) {}
    bool IsObject() const { return _j->is_object(); }
    bool IsArray() const { return _j->is_array(); }
    Number Num() const {
        Number n;
        if (_j->is_number_unsigned()) {
            n.Type = Number::Kind::Unsigned;
            n.U = _j->get<std::uint64_t>();
        } else if (_j->is_number_integer()) {
            n.Type = Number::Kind::Signed;
            n.I = _j->get<std::int64_t>();
        } else if (_j->is_number_float()) {
            n.Type = Number::Kind::Float;
            n.D = _j->get<double>();
        }
        return n;
    }
    std::optional<TreeValue> Member(std::string_view name) const {
        auto it = _j->find(name);
        if (it == _j->end()) return std::nullopt;
        return TreeValue(*it);
    }
    std::size_t Size() const { return _j->size(); }
    template <class F>
    void Each(F&& f) const {
        for (const auto& v : *_j) f(TreeValue(v));
    }

private:
    const Json* _j;
};

// Every integer of the file is a 32-bit one; a larger value is refused rather than wrapped.
template <class V>
int ReadInt(const V& j, const char* what) {
    constexpr auto LO = std::numeric_limits<int>::min();
    constexpr auto HI = std::numeric_limits<int>::max();
    const Number n = j.Num();
    auto outside = [&] {
        return ReadError(std::string(what) + " " + n.Text() + " is outside the integer range");
    };
    switch (n.Type) {
        case Number::Kind::Unsigned:
            if (n.U > static_cast<std::uint64_t>(HI)) throw outside();
            return static_cast<int>(n.U);
        case Number::Kind::Signed:
            if (n.I < LO || n.I > HI) throw outside();
            return static_cast<int>(n.I);
        case Number::Kind::Float:
            if (std::floor(n.D) == n.D) {
                if (n.D < LO || n.D > HI) throw outside();
                return static_cast<int>(n.D);
            }
            break;
        case Number::Kind::None:
            break;
    }
    throw ReadError(std::string(what) + " is not an integer");
}

// An array member, each entry read by `read`.
template <class V, class Read>
auto ReadArray(const V& j, const char* what, Read read) {
    if (!j.IsArray()) throw ReadError(std::string(what) + " is not an array");
    std::vector<decltype(read(j))> out;
    out.reserve(j.Size());
    j.Each([&](const V& v) { out.push_back(read(v)); });
    return out;
}

template <class V>
std::vector<int> ReadIntArray(const V& j, const char* what) {
    return ReadArray(j, what, [what](const V& v) { return ReadInt(v, what); });
}

template <class V>
ItemPos ReadItemPos(const V& j) {
    if (!j.IsObject()) throw ReadError("an item position is not an object");
    ItemPos p;
    if (auto v = j.Member("birdIndex")) p.birdIndex = ReadInt(*v, "birdIndex");
    if (auto v = j.Member("branchIndex")) p.branchIndex = ReadInt(*v, "branchIndex");
    return p;
}

template <class V>
std::vector<ItemPos> ReadItemPosArray(const V& j, const char* what) {
    return ReadArray(j, what, [](const V& v) { return ReadItemPos(v); });
}

template <class V>
Mode ReadMode(const V& j) {
    if (!j.IsObject()) throw ReadError("a modes entry is not an object");
    Mode m;
    if (auto v = j.Member("modeIndex")) m.modeIndex = ReadInt(*v, "modeIndex");
    if (auto v = j.Member("modeCounts")) m.modeCounts = ReadIntArray(*v, "modeCounts");
    if (auto v = j.Member("items")) m.items = ReadItemPosArray(*v, "items");
    if (auto v = j.Member("keys")) m.keys = ReadItemPosArray(*v, "keys");
    return m;
}

template <class V>
LevelData ReadLevel(const V& j) {
    if (!j.IsObject()) throw ReadError("the record is not an object");
    LevelData level;
    const auto branches = j.Member("branches");
    const auto modes = j.Member("modes");
    const auto number = j.Member("level");
    if (!number) throw ReadError("the record has no \"level\"");
    level.level = ReadInt(*number, "level");
    if (!branches) throw ReadError("the record has no \"branches\"");
    if (!modes) throw ReadError("the record has no \"modes\"");
    if (!branches->IsArray()) throw ReadError("branches is not an array");
    level.branches.reserve(branches->Size());
    branches->Each([&](const V& b) {
        if (!b.IsObject()) throw ReadError("a branches entry is not an object");
        const auto slots = b.Member("branch");
        if (!slots) throw ReadError("a branches entry has no \"branch\"");
        level.branches.push_back({ReadIntArray(*slots, "branch")});
    });
    if (!modes->IsArray()) throw ReadError("modes is not an array");
    level.modes.reserve(modes->Size());
    modes->Each([&](const V& m) { level.modes.push_back(ReadMode(m)); });
    if (const auto t = j.Member("time")) {
        const Number n = t->Num();
        if (n.Type == Number::Kind::None) throw ReadError("time is not a number");
        const double seconds = n.AsDouble();
        if (!(seconds >= 0 && seconds <= LevelLimits::MAX_TIME)) {
            throw ReadError("time " + n.Text() + " is outside 0.." +
                            std::to_string(static_cast<int>(LevelLimits::MAX_TIME)));
        }
        level.time = static_cast<float>(seconds);
    }
    return level;
}

template <class V>
engine::Result<MapData> ReadMapData(const V& root, const std::string& file) {
    if (!root.IsObject()) return engine::Result<MapData>::Failure(file + ": the file is not a JSON object");
    const auto maps = root.Member("maps");
    if (!maps) return engine::Result<MapData>::Failure(file + ": no \"maps\" member");
    if (!maps->IsArray()) return engine::Result<MapData>::Failure(file + ": \"maps\" is not an array");
    MapData data;
    data.maps.reserve(maps->Size());
    std::string error;
    maps->Each([&](const V& record) {
        if (!error.empty()) return;
        try {
            data.maps.push_back(ReadLevel(record));
        } catch (const std::exception& e) {
            std::string name = "record " + std::to_string(data.maps.size());
            if (record.IsObject()) {
                const auto n = record.Member("level");
                const Number::Kind kind = n ? n->Num().Type : Number::Kind::None;
                if (kind == Number::Kind::Unsigned || kind == Number::Kind::Signed)
                    name += " (level " + n->Num().Text() + ")";
            }
            error = file + ": " + name + ": " + e.what();
        }
    });
    if (!error.empty()) return engine::Result<MapData>::Failure(error);
    return data;
}

}  // namespace

engine::Result<MapData> ParseMapData(std::string_view json, std::string_view fileName) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(json.data(), json.size()).get(root) == simdjson::SUCCESS)
        return ReadMapData(FastValue(root), std::string(fileName));
    return ParseMapDataWithTree(json, fileName);
}

engine::Result<MapData> ParseMapDataWithTree(std::string_view json, std::string_view fileName) {
    const std::string file(fileName);
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        // A syntax error, or a number beyond a double (a range error): either way not a level file.
        return engine::Result<MapData>::Failure(file + ": not valid JSON: " + e.what());
    }
    return ReadMapData(TreeValue(root), file);
}

engine::Result<MapData> LoadMapData(const std::string& path) {
    auto text = engine::ReadFile(path);
    if (!text) return engine::Result<MapData>::Failure(text.Error());
    return ParseMapData(text.Value(), path);
}

}  // namespace Velloran
