/*
 * Asks a login's captcha on the answer page. Ask reads remote.json, takes the page from the hub
 * and opens a desk whose posts land in a Mailbox. It shows the picture through a RemoteHost, which
 * also tells the notice channels when there are any. It then waits for a code, a cancel or the
 * page giving up, fetching a new picture when one is asked for, and closes the question and the
 * desk before it returns.
 */
#include "core/remote/AwayLoginQuestion.h"

#include <condition_variable>
#include <mutex>

#include "core/remote/AnswerPageHub.h"
#include "core/remote/Notifier.h"
#include "core/remote/QuietHost.h"
#include "core/remote/RemoteHost.h"
#include "core/remote/RemoteSettings.h"
#include "core/session/Compressor.h"

namespace vandri {
namespace {

// The login's question is the only one at its desk.
constexpr int kQuestion = 1;
// The longest wait between checks of `cancelled` and of the page, so a cancel is seen within about
// 200 ms.
constexpr auto kLook = std::chrono::milliseconds(200);

// What the page posts to the desk, for the thread that waits in Ask.
struct Mailbox {
  std::mutex mutex;
  std::condition_variable arrived;
  std::optional<std::string> code;
  bool anotherPicture = false;
};

}  // namespace

AwayLoginQuestion::AwayLoginQuestion(std::filesystem::path folder, Clock& clock, AnswerPageHub& hub,
                                     LogLine log)
    : folder_(std::move(folder)), clock_(clock), hub_(hub), log_(std::move(log)) {}

std::optional<std::string> AwayLoginQuestion::Ask(const std::string& qq, const std::string& jpeg,
                                                  const AnotherCaptcha& another,
                                                  const std::function<bool()>& cancelled) const {
  const auto log = [this, qq](const std::string& text) { log_(qq, text); };
  RemoteSettings settings;
  try {
    settings = RemoteSettingsFile(folder_).Load();
  } catch (const RemoteSettingsError& error) {
    log(std::string("the answer page cannot be used: ") + error.what());
    return std::nullopt;
  }
  if (!settings.pageEnabled) {
    log("the login asks for a captcha, and there is neither a terminal nor an answer page "
        "(remote.json) to ask it on");
    return std::nullopt;
  }
  std::string problems;
  const std::shared_ptr<RemoteAnswers> page = hub_.PageFor(settings.page, log, problems);
  if (!page) {
    log("the answer page cannot listen: " + problems);
    return std::nullopt;
  }
  // Declared before the desk's owner, so that it outlives any post the page makes.
  auto mailbox = std::make_shared<Mailbox>();
  // Made only when remote.json names channels; otherwise the host gets null.
  std::unique_ptr<Notifier> notifier;
  if (settings.HasChannels()) {
    notifier = std::make_unique<Notifier>(clock_, log);
    for (auto& channel : MakeNoticeChannels(settings)) notifier->AddChannel(std::move(channel));
  }
  const int desk = page->AddDesk(
      qq,
      [mailbox](EngineCommand command) {
        std::lock_guard lock(mailbox->mutex);
        if (auto* answer = std::get_if<commands::AnswerCode>(&command)) {
          mailbox->code = answer->code;
        } else if (std::holds_alternative<commands::RefreshCaptcha>(command)) {
          mailbox->anotherPicture = true;
        }
        mailbox->arrived.notify_all();
      },
      [](std::uint64_t) { return std::vector<LogEntry>{}; }, log);
  QuietHost front;
  RemoteHost host(front, qq, page.get(), desk, notifier.get());
  VerificationRequest request{kQuestion, kText, CaptchaImage{jpeg, ""}};
  host.VerificationNeeded(request);

  std::optional<std::string> code;
  std::unique_lock lock(mailbox->mutex);
  for (;;) {
    if (mailbox->code) {
      code = mailbox->code;
      break;
    }
    if (cancelled && cancelled()) break;
    // The page's own lock is never taken under the mailbox's, which its posts take.
    lock.unlock();
    // False once the page no longer waits for this question, and then the wait ends.
    const bool waiting = page->AwaitsAnswer(desk, kQuestion);
    lock.lock();
    // Checked again because a post may have come while the lock was free.
    if (!waiting && !mailbox->code) {
      log("the login's captcha was not answered on the answer page in time");
      break;
    }
    if (mailbox->code) continue;
    if (mailbox->anotherPicture && another) {
      mailbox->anotherPicture = false;
      // The new picture is fetched without the mailbox lock, since the page's posts need it
      // meanwhile; on a TransportError the old picture stays.
      lock.unlock();
      try {
        request.image.jpeg = another();
        host.VerificationNeeded(request);
      } catch (const TransportError& error) {
        log(std::string("no other captcha picture: ") + error.what());
      }
      lock.lock();
      continue;
    }
    mailbox->arrived.wait_for(lock, kLook);
  }
  lock.unlock();
  // The question is closed and the desk removed before returning, whatever ended the wait.
  host.VerificationClosed(kQuestion);
  page->RemoveDesk(desk);
  return code;
}

}  // namespace vandri
