#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "sdk/remote_config/RemoteConfigKey.h"

// Typed handles on one preference each. The remote kinds follow remote configuration: once this
// run's fetch has answered and the key has a value, Value stores what RemoteConfigHelper reads
// under the plain key, so the value survives into offline runs.

class PlayerPrefInt {
public:
    explicit PlayerPrefInt(std::string name) : _name(std::move(name)) {}

    // 0 when nothing is stored. Setting a different value stores it and raises OnChanged.
    int Value() const;
    void SetValue(int value);
    bool BoolValue() const { return Value() != 0; }
    void SetBoolValue(bool value);
    int SavedData() const { return Value(); }
    void SetSavedData(int value);
    const std::string& Name() const { return _name; }

    engine::Event<int> OnChanged;

private:
    std::string _name;
};

class PlayerPrefString {
public:
    // Stores the default when nothing is stored yet (a stored text is kept).
    PlayerPrefString(std::string name, std::string defaultValue = {});

    std::string Value() const;
    void SetValue(const std::string& value);  // writes only a different text
    std::string SavedData() const { return Value(); }
    void SetSavedData(const std::string& value);
    // Stored and not empty.
    bool Exist() const;
    void Clear();
    const std::string& Name() const { return _name; }

private:
    std::string _name;
};

// Integers stored as one text joined by ",".
class PlayerPrefArrayInt {
public:
    PlayerPrefArrayInt(std::string key, std::vector<int> defaultValue);
    PlayerPrefArrayInt(RemoteConfigKey key, std::vector<int> defaultValue);

    // With this run's fetch in and a remote text for the key, that text is stored first. A stored
    // text that is not a list of integers reads as the default (with an error line).
    std::vector<int> Value() const;
    std::string SavedData() const;
    void SetSavedData(const std::string& text) const;
    const std::string& Key() const { return _key; }

    static std::string Join(const std::vector<int>& values);

private:
    std::string _key;
    std::vector<int> _defaultValue;
};

class PlayerPrefRemoteArrayInt : public PlayerPrefArrayInt {
public:
    using PlayerPrefArrayInt::PlayerPrefArrayInt;
};

template <class T>
class PlayerPrefRemote {
public:
    PlayerPrefRemote(std::string key, T value) : _key(std::move(key)), _value(std::move(value)) {}
    PlayerPrefRemote(RemoteConfigKey key, T value)
        : PlayerPrefRemote(std::string(ToString(key)), std::move(value)) {}

    // The stored value (the wrapper's default when none is), after storing the remote one when it
    // differs. Floats differ by more than 0.001.
    T Value() const;
    T SavedData() const;
    void SetSavedData(const T& value) const;
    const std::string& Key() const { return _key; }
    const T& DefaultValue() const { return _value; }

private:
    std::string _key;
    T _value;
};

using PlayerPrefRemoteInt = PlayerPrefRemote<int>;
using PlayerPrefRemoteFloat = PlayerPrefRemote<float>;
using PlayerPrefRemoteBool = PlayerPrefRemote<bool>;

class PlayerPrefRemoteString : public PlayerPrefRemote<std::string> {
public:
    using PlayerPrefRemote<std::string>::PlayerPrefRemote;
    PlayerPrefRemoteString(std::string key, const char* value)
        : PlayerPrefRemote(std::move(key), std::string(value)) {}
    PlayerPrefRemoteString(RemoteConfigKey key, const char* value)
        : PlayerPrefRemote(key, std::string(value)) {}

    // Value, or the wrapper's default when Value is empty.
    std::string DefaultValueWhenEmpty() const;
};

extern template class PlayerPrefRemote<int>;
extern template class PlayerPrefRemote<float>;
extern template class PlayerPrefRemote<bool>;
extern template class PlayerPrefRemote<std::string>;
