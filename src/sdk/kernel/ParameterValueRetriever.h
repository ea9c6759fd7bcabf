#pragma once

#include <string>

// Where analytics events take the "level" and "mode" they attach.
class ILogParameterValueRetriever {
public:
    virtual ~ILogParameterValueRetriever() = default;
    virtual int Level() const = 0;
    virtual std::string Mode() const = 0;
};

// The built-in source: the level and mode the analytics front last stored as user properties.
class DummyLogParameterValueRetriever : public ILogParameterValueRetriever {
public:
    static constexpr const char* LEVEL_KEY = "user_property_level";
    static constexpr const char* MODE_KEY = "user_property_mode";

    int Level() const override;
    std::string Mode() const override;

    static void SetLevel(int level);
    // The game has one mode for analytics, whatever is passed.
    static void SetMode(const std::string& mode);
};
