#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/Result.h"

namespace Korvex::Clients {

// Caps on a published document. A live one holds a few hundred keys in a few tens of kilobytes;
// anything far past that is a publishing mistake, not a configuration.
inline constexpr std::size_t MAX_DOCUMENT_BYTES = std::size_t{1} << 20;
inline constexpr std::size_t MAX_DOCUMENT_KEYS = 4096;
// Levels of nesting, the document object itself counting as the first.
inline constexpr int MAX_DOCUMENT_DEPTH = 16;

// A published document once read: its keys in document order, each with its value as text.
class RemoteDocument {
public:
    // The value's text, or nullptr when the document has no such key.
    const std::string* Find(const std::string& key) const;
    const std::vector<std::string>& Keys() const { return _keys; }
    std::size_t Size() const { return _keys.size(); }

private:
    friend class RemoteDocumentReader;
    std::vector<std::string> _keys;
    std::unordered_map<std::string, std::string> _values;
};

// Reads a published document: a JSON object whose values are texts, numbers, flags, objects or
// arrays. A text value is held unquoted, a number as its published digits, a flag as "true" or
// "false", an object or array as its compact JSON text. Anything else (not JSON, not an object, a
// null value, a key given twice, past a cap) fails with one line saying why, and nothing of the
// document is kept.
engine::Result<RemoteDocument> ParseRemoteDocument(std::string_view text);

}  // namespace Korvex::Clients
