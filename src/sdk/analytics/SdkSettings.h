#pragma once

#include <string>

// Per-app settings of the SDK's fronts, from "data/sdk_settings": the attribution service's
// developer key and store app identifiers, and the address of the app's store page.
struct SdkSettings {
    static constexpr const char* RESOURCE = "data/sdk_settings";

    std::string devKey;
    std::string appID_GP;
    std::string appID_IOS;
    std::string UWPAppID;
    bool isDebug = false;
    std::string storeUrl;

    // What the file says; a missing or unreadable file, or a member of the wrong type, is logged
    // and leaves that setting empty.
    static SdkSettings Load();
};
