#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the clients need to know about the locations they are given.
namespace Korvex::Clients {

// The scheme of a "scheme://..." location in lower case; nullopt for a plain path.
std::optional<std::string> UrlScheme(std::string_view location);

// True for an http:// or https:// URL (scheme compared without case).
bool IsHttpUrl(std::string_view location);

// The local path a file:// URL names, with its %-escapes decoded; nullopt when the URL is malformed
// or names another machine.
std::optional<std::string> FileUrlPath(const std::string& url);

// `url` without its user name, password, query and fragment, for log lines: those may carry keys.
std::string UrlForLog(const std::string& url);

}  // namespace Korvex::Clients
