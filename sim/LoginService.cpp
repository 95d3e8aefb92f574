/*
 * Emulates the web login and its captcha. Check hands out a token and either a code of its own or
 * a demand for a picture. Image draws a new code into a JPEG and ties it to a verifysession
 * cookie. Login checks the typed code and then the password digest, and opens a session under a
 * random skey. Codes live in captchas_ by token and are erased once matched, so each works only
 * once. All randomness comes from one generator state, so a given seed gives the same tokens,
 * codes and skeys in the same call order.
 */
#include "LoginService.h"

#include "Captcha.h"

namespace sim {
namespace {

// The last cookie of that name: a client that was asked twice sends both, the newer one last.
std::optional<std::string> CookieValue(
    const std::vector<std::pair<std::string, std::string>>& cookies, const std::string& name) {
  // Every pair is scanned instead of stopping at the first hit, so a later duplicate wins; with no
  // such cookie the result is empty.
  std::optional<std::string> value;
  for (const auto& [k, v] : cookies) {
    if (k == name) value = v;
  }
  return value;
}

std::string Callback(const std::string& status, const std::string& url, const std::string& text) {
  return "ptuiCB('" + status + "','0','" + url + "','0','" + text + "');";
}

}  // namespace

// Three MD5 rounds, with the hex of each of the first two turned back into raw bytes before the
// next. The code is upper-cased into the last round, so the client's code case does not matter.
std::string ExpectedLoginDigest(const std::string& password, const std::string& code) {
  const std::string pass = Md5Hex(HexBytes(Md5Hex(HexBytes(Md5Hex(password)))));
  return Md5Hex(pass + Upper(code));
}

std::string LoginService::Random(std::size_t length, const char* alphabet) {
  const std::string letters(alphabet);
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    // One step of a 64-bit linear congruential generator; unsigned arithmetic wraps modulo 2^64.
    // The letter comes from the bits above 32, since the low bits of such a generator repeat with
    // short periods.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    out.push_back(letters[(state_ >> 33) % letters.size()]);
  }
  return out;
}

std::string LoginService::NewCode(const std::string& token, const std::string& prefix) {
  // Codes are four characters: Check passes the prefix "!" and gets three random letters after it,
  // while Image passes none and gets four. A token seen again has its code replaced, so only its
  // newest code is accepted.
  const std::string code = prefix + Random(4 - prefix.size(), kCaptchaAlphabet);
  captchas_[token] = code;
  lastCode_ = code;
  return code;
}

LoginAnswer LoginService::Check(World& world, const FormItems& query) {
  const Account* account = world.FindAccount(query.First("uin"));
  // A token is drawn on every call, even for an unknown uin, so the generator advances the same
  // way for any account.
  const std::string token = Random(24, "0123456789abcdef");
  LoginAnswer answer;
  answer.contentType = "application/x-javascript; charset=utf-8";
  // Unknown accounts and accounts with captchaAtLogin get status 1 and the bare token, which the
  // dialog later sends to Image as vc_type.
  if (account != nullptr && !account->captchaAtLogin) {
    // No picture needed: the service hands the code over itself.
    answer.body = "ptui_checkVC('0','" + NewCode(token, "!") + "','\\x00\\x00\\x00\\x00');";
    answer.cookies.emplace_back("ptvfsession", token);
  } else {
    answer.body = "ptui_checkVC('1','" + token + "','\\x00\\x00\\x00\\x00');";
  }
  answer.cookies.emplace_back("confirmuin", "0");
  return answer;
}

LoginAnswer LoginService::Image(const FormItems& query) {
  // The login dialog names the captcha it was told about; the game's prompt asks for a new one.
  std::string token = query.First("vc_type");
  if (token.empty()) token = Random(24, "0123456789abcdef");
  const std::string code = NewCode(token, "");
  LoginAnswer answer;
  answer.contentType = "image/jpeg";
  answer.body = CaptchaJpeg(code, state_);
  answer.cookies.emplace_back("verifysession", token);
  return answer;
}

LoginAnswer LoginService::Login(World& world, const FormItems& query,
                                const std::vector<std::pair<std::string, std::string>>& cookies) {
  LoginAnswer answer;
  answer.contentType = "application/x-javascript; charset=utf-8";
  // verifysession, set by Image, is preferred over ptvfsession, set by Check, when both are sent.
  std::optional<std::string> token = CookieValue(cookies, "verifysession");
  if (!token) token = CookieValue(cookies, "ptvfsession");
  const auto expected = token ? captchas_.find(*token) : captchas_.end();
  const std::string typed = Upper(query.First("verifycode"));
  // A missing token, an unknown token and a wrong code all give status 4.
  if (expected == captchas_.end() || Upper(expected->second) != typed) {
    answer.body = Callback("4", "", "您输入的验证码不正确，请重新输入。");
    return answer;
  }
  // The code is spent before the password is checked, so a wrong password needs a new code too.
  captchas_.erase(expected);
  const Account* account = world.FindAccount(query.First("u"));
  if (account == nullptr ||
      Upper(query.First("p")) != ExpectedLoginDigest(account->password, typed)) {
    answer.body = Callback("3", "", "您输入的帐号或密码不正确，请重新输入。");
    return answer;
  }
  const std::string skey = OpenSession(account->qq);
  answer.cookies = {{"pt2gguin", "o0" + account->qq},
                    {"uin", "o0" + account->qq},
                    {"skey", skey},
                    {"ptisp", ""},
                    {"ptcz", Random(16, "0123456789abcdef")}};
  answer.body =
      Callback("0", "http://imgcache.qq.com/qzone/v5/loginsucc.html?para=izone", "登录成功！");
  return answer;
}

std::string LoginService::OpenSession(const std::string& qq) {
  const std::string skey = "@" + Random(9, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  sessions_[skey] = Session{qq};
  return skey;
}

void LoginService::EndSessionsOf(const std::string& qq) {
  std::erase_if(sessions_, [&](const auto& entry) { return entry.second.qq == qq; });
}

void LoginService::AskForCode(const std::string& qq) {
  for (auto& [skey, session] : sessions_) {
    if (session.qq == qq) session.needsCode = true;
  }
}

Session* LoginService::FindSession(
    const std::vector<std::pair<std::string, std::string>>& cookies) {
  // A missing cookie and an unknown skey both give null.
  const auto skey = CookieValue(cookies, "skey");
  if (!skey) return nullptr;
  const auto it = sessions_.find(*skey);
  return it == sessions_.end() ? nullptr : &it->second;
}

bool LoginService::TakeCaptcha(const std::vector<std::pair<std::string, std::string>>& cookies,
                               const std::string& code) {
  const auto token = CookieValue(cookies, "verifysession");
  // Unlike Login, only verifysession counts here. A wrong code leaves the captcha in place for
  // another try.
  if (!token || code.empty()) return false;
  const auto it = captchas_.find(*token);
  if (it == captchas_.end() || Upper(it->second) != Upper(code)) return false;
  captchas_.erase(it);
  return true;
}

}  // namespace sim
