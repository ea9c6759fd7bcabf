#include "sdk/clients/RemoteDocument.h"

#include <cstdint>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sdk/clients/Strings.h"

namespace Korvex::Clients {

namespace {

using PlainJson = nlohmann::json;

// A key or text for an error line: quoted and escaped, so a key with a line break stays one line.
std::string Quote(std::string_view text) {
    constexpr std::size_t LONGEST = 60;
    std::string quoted = PlainJson(std::string(text.substr(0, LONGEST)))
                             .dump(-1, ' ', false, PlainJson::error_handler_t::replace);
    if (text.size() > LONGEST) quoted.insert(quoted.size() - 1, "...");
    return quoted;
}

}  // namespace

const std::string* RemoteDocument::Find(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

// The parser's event handler. Top-level values go straight into the document; an object or array
// value is written out as compact JSON while it is read, so the document is parsed only once and
// no tree is built.
class RemoteDocumentReader : public nlohmann::json_sax<PlainJson> {
public:
    RemoteDocument document;
    std::string error;

    bool null() override {
        if (_depth == 1) return Fail(fmt::format("the value of {} is null", Quote(_key)));
        return Scalar("null");
    }
    bool boolean(bool value) override { return Scalar(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override { return Scalar(fmt::format("{}", value)); }
    bool number_unsigned(number_unsigned_t value) override { return Scalar(fmt::format("{}", value)); }
    // The published digits, not a re-formatted double: "0.10" stays "0.10".
    bool number_float(number_float_t, const string_t& text) override { return Scalar(text); }
    bool string(string_t& value) override {
        if (_depth == 1) return Put(std::move(value));
        return Scalar(PlainJson(value).dump(-1, ' ', false, PlainJson::error_handler_t::replace));
    }
    bool binary(binary_t&) override { return Fail("binary values are not JSON"); }

    bool start_object(std::size_t) override { return Open(true); }
    bool end_object() override { return Close('}'); }
    bool start_array(std::size_t) override {
        if (_depth == 0) return Fail("the document is a JSON array, not an object");
        return Open(false);
    }
    bool end_array() override { return Close(']'); }

    bool key(string_t& key) override {
        if (_depth == 1) {
            if (document._values.count(key)) return Fail(fmt::format("the key {} appears twice", Quote(key)));
            if (document.Size() >= MAX_DOCUMENT_KEYS)
                return Fail(fmt::format("more than {} keys", MAX_DOCUMENT_KEYS));
            _key = std::move(key);
            return true;
        }
        Separate();
        _nested += PlainJson(key).dump(-1, ' ', false, PlainJson::error_handler_t::replace);
        _nested += ':';
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // "[json.exception.parse_error.101] parse error at line 1, column 4: ..." without the tag.
        std::string_view what = e.what();
        if (auto tag = what.find("] "); what.front() == '[' && tag != std::string_view::npos)
            what.remove_prefix(tag + 2);
        return Fail(fmt::format("not JSON ({})", what));
    }

private:
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    bool Put(std::string value) {
        document._keys.push_back(_key);
        document._values.emplace(std::move(_key), std::move(value));
        return true;
    }

    // Before an element of a nested object or array: the comma between it and the one before.
    void Separate() {
        if (_needComma) _nested += ',';
        _needComma = false;
    }

    bool Scalar(std::string_view text) {
        if (_depth == 0) return Fail("the document is not a JSON object");
        if (_depth == 1) return Put(std::string(text));
        // A value after a key in an object follows its colon; in an array it follows a comma.
        if (!_inObject.back()) Separate();
        _nested += text;
        _needComma = true;
        return true;
    }

    bool Open(bool object) {
        if (_depth >= MAX_DOCUMENT_DEPTH)
            return Fail(fmt::format("nested deeper than {} levels", MAX_DOCUMENT_DEPTH));
        if (_depth == 1) {
            _nested.clear();
        } else if (_depth > 1 && !_inObject.back()) {
            Separate();
        }
        if (_depth >= 1) _nested += object ? '{' : '[';
        _inObject.push_back(object);
        _needComma = false;
        ++_depth;
        return true;
    }

    bool Close(char bracket) {
        _inObject.pop_back();
        --_depth;
        if (_depth == 0) return true;
        _nested += bracket;
        _needComma = true;
        if (_depth == 1) return Put(std::move(_nested));
        return true;
    }

    int _depth = 0;
    std::string _key;             // the top-level key whose value is being read
    std::string _nested;          // compact text of the object or array value being read
    std::vector<bool> _inObject;  // per open container: an object (else an array)
    bool _needComma = false;      // the open nested container already has an element
};

engine::Result<RemoteDocument> ParseRemoteDocument(std::string_view text) {
    using R = engine::Result<RemoteDocument>;
    if (text.size() > MAX_DOCUMENT_BYTES)
        return R::Failure(fmt::format("the document is larger than {} bytes", MAX_DOCUMENT_BYTES));
    if (Strings::Trim(text).empty()) return R::Failure("the document is empty");
    RemoteDocumentReader reader;
    bool ok = PlainJson::sax_parse(text.begin(), text.end(), &reader);
    if (!ok) return R::Failure(reader.error.empty() ? std::string("not JSON") : std::move(reader.error));
    return std::move(reader.document);
}

}  // namespace Korvex::Clients
