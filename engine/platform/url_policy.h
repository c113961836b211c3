// Which addresses a device hands to the system, and in what form. Addresses come from
// the build's configuration and from servers, so only web and store addresses pass:
// http and https as they are, and the store's market:// addresses, which a desktop has
// no app for, as the store's matching web pages. Everything else is refused.
#pragma once

#include <string>

namespace engine {

struct HandOver {
    std::string address;  // what to hand to the system; empty when refused
    std::string refusal;  // why it was refused
};

// The desktop form of `asked`:
//   market://details?id=X     -> https://play.google.com/store/apps/details?id=X
//   market://search?q=Q       -> https://play.google.com/store/search?q=Q
//   http://..., https://...   -> unchanged
// Store query values are percent-encoded where they hold anything but unreserved
// characters and ':' (a publisher's name may hold blanks); control characters anywhere,
// and blanks in a web address, are refused.
HandOver desktopAddress(const std::string& asked);

// Whether `url` is an address the HTTP client fetches at all: http:// or https://.
bool fetchableAddress(const std::string& url);

// A file:// address for an absolute `path`, every byte but unreserved ones and '/'
// percent-encoded.
std::string fileAddress(const std::string& path);

}  // namespace engine
