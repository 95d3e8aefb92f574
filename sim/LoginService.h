#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SimText.h"
#include "SimWorld.h"

namespace sim {

// What a login-service path answers: the body and the cookies it sets, in order.
struct LoginAnswer {
  std::string body;
  std::string contentType = "text/html; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> cookies;
};

// A signed-in game session, found by its "skey" cookie.
struct Session {
  std::string qq;
  bool needsCode = false;  // the game asks for a verification code until one is given
  std::uint64_t requests = 0;
};

// The QQ web login and the captcha service: codes tied to cookies, and the sessions that a
// login opens. Not thread-safe on its own; the server holds its lock around every call.
class LoginService {
 public:
  explicit LoginService(std::uint64_t seed) : state_(seed * 2654435761ULL + 1) {}

  LoginAnswer Check(World& world, const FormItems& query);
  LoginAnswer Image(const FormItems& query);
  LoginAnswer Login(World& world, const FormItems& query,
                    const std::vector<std::pair<std::string, std::string>>& cookies);

  // The session that a request's cookies name, or nothing.
  Session* FindSession(const std::vector<std::pair<std::string, std::string>>& cookies);
  // Whether `code` is the one the captcha named by the request's "verifysession" cookie showed;
  // a matching code is used up.
  bool TakeCaptcha(const std::vector<std::pair<std::string, std::string>>& cookies,
                   const std::string& code);
  void EndAllSessions() { sessions_.clear(); }
  // The sessions of one player: ended, or asking for a code at their next game request.
  void EndSessionsOf(const std::string& qq);
  void AskForCode(const std::string& qq);
  // Opens a session without the login exchange, for tests of the game scripts.
  std::string OpenSession(const std::string& qq);

  std::string LastCaptchaCode() const { return lastCode_; }

 private:
  std::string Random(std::size_t length, const char* alphabet);
  std::string NewCode(const std::string& token, const std::string& prefix);

  std::uint64_t state_;
  std::map<std::string, std::string> captchas_;  // token -> code
  std::map<std::string, Session> sessions_;      // skey -> session
  std::string lastCode_;
};

// The login digest a password must produce with `code` (upper-case hex).
std::string ExpectedLoginDigest(const std::string& password, const std::string& code);

}  // namespace sim
