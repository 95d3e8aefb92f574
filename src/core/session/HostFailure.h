#pragma once

#include <string>
#include <string_view>

#include "core/session/Compressor.h"
#include "core/session/HttpClient.h"

namespace vandri {

// A request to a host of hosts.json that found no answer: its text names the address tried
// (without the query, which may carry a password's digest) and the key that sets the host, then
// the transport's cause, so that a player can tell a wrong address from a service that is down.
struct HostFailure : TransportError {
  HostFailure(std::string_view key, const std::string& url, const std::string& cause);
  std::string key;    // the hosts.json key: "loginHost", "staticCatalogueHost", ...
  std::string where;  // the address tried, without its query
  std::string cause;  // the transport's own text
};

// client.Get(url); a TransportError comes out as the HostFailure of `key`.
HttpResponse GetFromHost(HttpClient& client, std::string_view key, const std::string& url);

}  // namespace vandri
