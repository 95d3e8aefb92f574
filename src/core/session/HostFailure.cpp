/*
 * Wraps a GET so that a transport failure names the hosts.json key and the address tried, with its
 * query cut off.
 */
#include "core/session/HostFailure.h"

namespace vandri {
namespace {

std::string WithoutQuery(const std::string& url) {
  // With no "?", find gives npos and substr keeps the whole address.
  return url.substr(0, url.find('?'));
}

}  // namespace

HostFailure::HostFailure(std::string_view key, const std::string& url, const std::string& cause)
    : TransportError(WithoutQuery(url) + " (hosts.json \"" + std::string(key) + "\"): " + cause),
      key(key),
      where(WithoutQuery(url)),
      cause(cause) {}

HttpResponse GetFromHost(HttpClient& client, std::string_view key, const std::string& url) {
  try {
    return client.Get(url);
  } catch (const TransportError& e) {
    throw HostFailure(key, url, e.what());
  }
}

}  // namespace vandri
