/*
 * Fetches one captcha through a client prepared with the prompt's cookie and channel options,
 * returning the JPEG bytes and the cookies the answer left in the client.
 */
#include "core/session/CaptchaFetch.h"

namespace vandri {

CaptchaImage FetchCaptcha(const std::string& promptCookie, const ChannelOptions& options,
                          const Compressor& compressor) {
  HttpClient client;
  PreparePromptClient(client, promptCookie, options, compressor);
  CaptchaImage image;
  image.jpeg = client.Get(options.hosts.loginHost + "/getimage?aid=10000101&0").body;
  // Every JPEG starts with the start-of-image marker FF D8.
  if (image.jpeg.size() < 4 || static_cast<unsigned char>(image.jpeg[0]) != 0xFF ||
      static_cast<unsigned char>(image.jpeg[1]) != 0xD8) {
    throw TransportError("the captcha answer is not a JPEG picture");
  }
  // Read only after the JPEG check passes, so a failed fetch returns no cookies.
  image.cookies = client.CookieString();
  return image;
}

}  // namespace vandri
