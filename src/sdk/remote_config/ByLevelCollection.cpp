/*
 * Turns a remote JSON text into a list of level conditions, with integer or text values. Load()
 * fetches the text and ParseConditions() checks and converts it, all or nothing.
 */
#include "sdk/remote_config/ByLevelCollection.h"

#include <climits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sdk/remote_config/RemoteConfigHelper.h"

namespace {

using PlainJson = nlohmann::json;

// The unsigned case is tested first because a huge value would wrap when read as signed:
// 18446744073709551615 would become -1 and pass. 2147483648 is rejected as well, and so is 3.0,
// which is not an integer in JSON.
bool IsInt(const PlainJson& v) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    auto i = v.get<std::int64_t>();
    return i >= INT_MIN && i <= INT_MAX;
}

template <class V>
engine::Result<std::vector<KeyCondition<V>>> ParseConditions(std::string_view text) {
    using R = engine::Result<std::vector<KeyCondition<V>>>;
    // With exceptions turned off, bad text yields a discarded value instead of a throw.
    PlainJson doc = PlainJson::parse(text, nullptr, false);
    if (doc.is_discarded()) return R::Failure("not valid JSON");
    auto data = doc.is_object() ? doc.find("data") : doc.end();
    if (!doc.is_object() || data == doc.end() || !data->is_array())
        return R::Failure("not an object with a \"data\" array");
    std::vector<KeyCondition<V>> out;
    for (std::size_t i = 0; i < data->size(); ++i) {
        const PlainJson& e = (*data)[i];
        // An entry that is no object gets end() for both lookups, so the check below rejects it
        // before anything is dereferenced.
        auto key = e.is_object() ? e.find("key") : e.end();
        auto value = e.is_object() ? e.find("value") : e.end();
        bool valueOk = value != e.end() && (std::is_same_v<V, int> ? IsInt(*value) : value->is_string());
        if (key == e.end() || !IsInt(*key) || !valueOk)
            return R::Failure(fmt::format("data[{}] is not {{\"key\": level, \"value\": {}}}", i,
                                          std::is_same_v<V, int> ? "integer" : "text"));
        KeyCondition<V> c;
        c.key = key->get<int>();
        c.value = value->get<V>();
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace

// Old data is dropped first, so an empty text, which counts as success, and a failed parse both
// leave data unset.
template <class V>
engine::Status ByLevelCollectionRemote<V>::Load() {
    this->data.reset();
    auto text = RemoteConfigHelper::GetValueString(key, false);
    if (text.empty()) return {};
    auto parsed = ParseConditions<V>(text);
    if (!parsed) return engine::Status::Failure(fmt::format("\"{}\": {}", ToString(key), parsed.Error()));
    this->data = std::move(parsed).Value();
    return {};
}

// The template body is visible only here, so another value type needs its own line.
template struct ByLevelCollectionRemote<int>;
template struct ByLevelCollectionRemote<std::string>;
