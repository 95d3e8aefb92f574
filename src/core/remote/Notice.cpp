/*
 * Builds every notice the remote side sends to the phone. Each factory fills a Notice through one
 * shared helper with its event, account, title and text. The question notice also carries the
 * answer link and the captcha picture.
 */
#include "core/remote/Notice.h"

namespace vandri {

const char* EventName(NoticeEvent event) {
  switch (event) {
    case NoticeEvent::kQuestion:
      return "question";
    case NoticeEvent::kSessionLost:
      return "session_lost";
    case NoticeEvent::kSetHandedIn:
      return "set_handed_in";
    case NoticeEvent::kClosing:
      return "closing";
    case NoticeEvent::kTest:
      return "test";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an integer; it
  // falls back to the test name.
  return "test";
}

namespace {

Notice Make(NoticeEvent event, const std::string& account, std::string title, std::string text) {
  Notice notice;
  notice.event = event;
  notice.account = account;
  notice.title = std::move(title);
  notice.text = std::move(text);
  return notice;
}

}  // namespace

Notice QuestionNotice(const std::string& account, const VerificationRequest& request,
                      const std::string& link) {
  std::string text = request.text;
  // With an empty link the notice carries the question's text alone, with no answer line.
  if (!link.empty()) text += "\n在手机上回答：" + link;
  Notice notice = Make(NoticeEvent::kQuestion, account, "魔卡需要验证码（" + account + "）", text);
  notice.link = link;
  notice.jpeg = request.image.jpeg;
  return notice;
}

Notice SessionLostNotice(const std::string& account) {
  return Make(NoticeEvent::kSessionLost, account, "魔卡登录已失效（" + account + "）",
              "游戏结束了会话，挂卡已暂停，需要重新登录。");
}

Notice SetHandedInNotice(const std::string& account, const events::SetHandedIn& handedIn,
                         const std::string& logLine) {
  std::string text = logLine;
  // An empty line means the engine's own line was not at hand, so the text is built from the set's
  // theme number, plus the reward card when it has a name.
  if (text.empty()) {
    text = "卡片组" + std::to_string(handedIn.theme) + "已提交" +
           (handedIn.name.empty() ? std::string("。") : "，奖励卡片：" + handedIn.name + "。");
  }
  return Make(NoticeEvent::kSetHandedIn, account, "魔卡集齐了一套（" + account + "）", text);
}

Notice ClosingNotice(const std::string& account, const std::string& what) {
  return Make(NoticeEvent::kClosing, account, "魔卡助手即将关闭（" + account + "）", what);
}

Notice TestNotice(const std::string& account) {
  return Make(NoticeEvent::kTest, account, "远程提醒测试", "这是一条测试提醒。");
}

}  // namespace vandri
