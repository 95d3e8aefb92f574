/*
 * Hands out the answer page its accounts share: under the mutex, a page still held somewhere that
 * listens as asked is reused, else a new one starts. If it fails to start, the page kept before
 * stays.
 */
#include "core/remote/AnswerPageHub.h"

#include <stdexcept>

namespace vandri {

std::shared_ptr<RemoteAnswers> AnswerPageHub::PageFor(const AnswerPageOptions& options,
                                                      const RemoteAnswers::LogLine& log,
                                                      std::string& problems) {
  std::lock_guard lock(mutex_);
  if (auto page = page_.lock(); page && page->ListensAs(options)) return page;
  auto page = std::make_shared<RemoteAnswers>(clock_, log);
  try {
    page->Start(options);
  } catch (const std::runtime_error& error) {
    problems = error.what();
    return nullptr;
  }
  page_ = page;
  return page;
}

}  // namespace vandri
