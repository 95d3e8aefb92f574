/*
 * Provides the harness that runs the engine against the simulated server and records what it
 * reports. RecordingHost takes the engine's host callbacks and stores each one under one mutex,
 * notifying one condition variable. The test thread's Wait calls block on that variable until a
 * predicate holds, or fail the test after a patience limit. Verification prompts are answered from
 * a scripted reply queue by posting commands back through the attached engine. EngineRig bundles a
 * virtual clock, a server of the chosen shape and a session cookie, and runs the engine for a set
 * number of cycles. The rest renders snapshot tables and server journals as text lines and
 * compares a run with a first one line by line.
 */
#include "support/EngineHarness.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "core/data/CardViews.h"

namespace vandri::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // a stuck engine fails the test, not CI

// The clock is captured by reference, so it must outlive the server; the seed matches the one the
// shape tests use.
std::unique_ptr<sim::SimServer> StartServer(VirtualClock& clock, sim::AnswerShape shape) {
  sim::SimOptions options;
  options.seed = 7;
  options.clockMs = [&clock] { return clock.VirtualNowMs(); };
  options.shape = shape;
  auto server = std::make_unique<sim::SimServer>(options);
  server->Start();
  return server;
}

}  // namespace

void RecordingHost::AddLog(const LogEntry& entry) {
  std::lock_guard lock(mutex_);
  lines_.push_back(entry.Line());
  entries_.push_back(entry);
  // Wakes WaitForLog, whose predicate scans lines_.
  changed_.notify_all();
}

void RecordingHost::PublishEvent(const EngineEvent& event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    changed_.notify_all();
  }
  // Called after the lock is released, so the callback can use the host's own readers.
  if (onEvent) onEvent(event);
}

std::vector<EngineEvent> RecordingHost::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<LogEntry> RecordingHost::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void RecordingHost::ShowStatus(const std::string& text) {
  std::lock_guard lock(mutex_);
  statuses_.push_back(text);
  changed_.notify_all();
}

void RecordingHost::ShowTrayTip(const std::string& title, const std::string& message) {
  std::lock_guard lock(mutex_);
  // Stored as "title|message".
  tips_.push_back(title + "|" + message);
}

void RecordingHost::PlaySound(const std::string& path) {
  std::lock_guard lock(mutex_);
  sounds_.push_back(path);
}

void RecordingHost::VerificationNeeded(const VerificationRequest& request) {
  EXPECT_FALSE(request.image.jpeg.empty());
  Reply reply = Reply::kCancel;
  std::function<void(EngineCommand)> post;
  {
    std::lock_guard lock(mutex_);
    // The same question as the last one held means a refreshed picture: it is recorded and wakes
    // waiters, but counts no prompt and takes no reply.
    const bool again = !questions_.empty() && questions_.back().question == request.question;
    questions_.push_back(request);
    changed_.notify_all();
    if (again) return;  // a new picture for a question that is already held
    ++prompts_;
    // Replies are taken in order; once the queue is empty, every prompt is cancelled.
    if (!replies_.empty()) {
      reply = replies_.front();
      replies_.pop_front();
    }
    // The post function is copied under the lock and called after it is released.
    post = post_;
  }
  // This ASSERT leaves the function, so no command is posted.
  ASSERT_TRUE(post) << "a question came to a host with no engine attached";
  switch (reply) {
    // ServerCode answers with the code the server last issued; WrongCode sends a fixed wrong one;
    // Hold posts nothing and leaves the question open.
    case Reply::kServerCode:
      post(
          commands::AnswerCode{request.question, server_.LastCaptchaCode(), request.image.cookies});
      break;
    case Reply::kWrongCode:
      post(commands::AnswerCode{request.question, "XXXX", request.image.cookies});
      break;
    case Reply::kCancel:
      post(commands::CancelCode{request.question});
      break;
    case Reply::kHold:
      break;
  }
}

void RecordingHost::VerificationClosed(int question) {
  std::lock_guard lock(mutex_);
  closed_.push_back(question);
  changed_.notify_all();
}

void RecordingHost::Stopped() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

void RecordingHost::WaitForPictures(std::size_t count) {
  std::unique_lock lock(mutex_);
  // Counts every request, refreshed pictures included; WaitForQuestions counts only the prompts
  // that took a reply.
  ASSERT_TRUE(changed_.wait_for(lock, kPatience, [&] { return questions_.size() >= count; }))
      << "no picture " << count;
}

std::vector<VerificationRequest> RecordingHost::Questions() const {
  std::lock_guard lock(mutex_);
  return questions_;
}

std::vector<int> RecordingHost::ClosedQuestions() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool RecordingHost::HasStopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

void RecordingHost::WaitForStopped() {
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(lock, kPatience, [&] { return stopped_; }))
      << "the engine did not stop";
}

void RecordingHost::WaitForQuestions(int count) {
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(lock, kPatience, [&] { return prompts_ >= count; }))
      << "the engine did not ask question " << count;
}

void RecordingHost::SessionLost() {
  {
    std::lock_guard lock(mutex_);
    ++lost_;
    changed_.notify_all();
  }
  if (onSessionLost) onSessionLost();
}

void RecordingHost::PausedChanged(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
  changed_.notify_all();
}

void RecordingHost::WaitForPaused(const std::function<bool()>& also) {
  std::unique_lock lock(mutex_);
  // Allows four times the usual patience. The caller's also is checked under the host's lock on
  // each wakeup, together with paused_.
  ASSERT_TRUE(changed_.wait_for(lock, kPatience * 4, [&] { return paused_ && also(); }))
      << "the engine did not pause";
}

void RecordingHost::CycleDone(int cycle) {
  std::function<void()> action;
  {
    std::lock_guard lock(mutex_);
    // Holds the latest cycle number reported, not a count of calls.
    cycles_ = cycle;
    changed_.notify_all();
    // An action is taken once and erased, then run outside the lock; everyCycle runs after it on
    // every cycle.
    if (auto it = onCycle_.find(cycle); it != onCycle_.end()) {
      action = std::move(it->second);
      onCycle_.erase(it);
    }
  }
  if (action) action();
  if (everyCycle) everyCycle(cycle);
}

void RecordingHost::PublishSnapshot(std::shared_ptr<const EngineSnapshot> snapshot) {
  std::lock_guard lock(mutex_);
  snapshot_ = std::move(snapshot);
}

std::shared_ptr<const EngineSnapshot> RecordingHost::Snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

void RecordingHost::ScriptPrompts(std::vector<Reply> replies) {
  std::lock_guard lock(mutex_);
  // Replaces any replies still queued.
  replies_.assign(replies.begin(), replies.end());
}

std::vector<std::string> RecordingHost::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  // Keeps what follows the first space at or after index 11. If none is found, npos+1 wraps to 0
  // and the whole line is kept, as it is for lines shorter than 11 characters.
  for (const std::string& line : lines_) texts.push_back(line.substr(line.find(' ', 11) + 1));
  return texts;
}

std::vector<std::string> RecordingHost::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> RecordingHost::Statuses() const {
  std::lock_guard lock(mutex_);
  return statuses_;
}

std::vector<std::string> RecordingHost::TrayTips() const {
  std::lock_guard lock(mutex_);
  return tips_;
}

std::vector<std::string> RecordingHost::Sounds() const {
  std::lock_guard lock(mutex_);
  return sounds_;
}

int RecordingHost::Prompts() const {
  std::lock_guard lock(mutex_);
  return prompts_;
}

int RecordingHost::SessionsLost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

int RecordingHost::Cycles() const {
  std::lock_guard lock(mutex_);
  return cycles_;
}

void RecordingHost::WaitForCycles(int cycles) {
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(lock, kPatience, [&] { return cycles_ >= cycles; }))
      << "the engine did not finish cycle " << cycles;
}

void RecordingHost::WaitForSessionLost(int count) {
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(lock, kPatience, [&] { return lost_ >= count; }))
      << "the engine did not report a lost session";
}

void RecordingHost::WaitForStatus(const std::string& text, int times) {
  std::unique_lock lock(mutex_);
  // Counts exact matches, so times 2 waits until the same status has appeared twice.
  ASSERT_TRUE(changed_.wait_for(
      lock, kPatience,
      [&] { return std::count(statuses_.begin(), statuses_.end(), text) >= times; }))
      << "no status " << text;
}

void RecordingHost::WaitForLog(const std::string& text) {
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(lock, kPatience,
                                [&] {
                                  return std::any_of(lines_.begin(), lines_.end(),
                                                     [&](const std::string& line) {
                                                       // A substring match anywhere in any recorded line.
                                                       return line.find(text) != std::string::npos;
                                                     });
                                }))
      << "no log line " << text;
}

void RecordingHost::OnCycle(int cycle, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  // Replaces any action already set for that cycle.
  onCycle_[cycle] = std::move(action);
}

EngineRig::EngineRig(sim::AnswerShape shape)
    : server(StartServer(clock, shape)), cookie(server->OpenSession("10001")) {}

void EngineRig::RunCycles(int cycles) {
  // The engine lives only for this call.
  Engine engine(Context(), "10001", cookie);
  // Quits from the engine thread as the last cycle ends, so that its final pause never starts.
  host.OnCycle(cycles, [&] { engine.RequestQuit(); });
  // A lost session is met by starting again.
  host.onSessionLost = [&] { engine.Post(commands::Start{}); };
  host.Attach(engine);
  engine.Launch();
  engine.Post(commands::Start{});
  // The wait ends once the last cycle is reported; Quit then ends the engine.
  host.WaitForCycles(cycles);
  engine.Quit();
  // Cleared because the callback refers to the engine, which is destroyed on return; the cycle
  // action needs no clearing, as CycleDone erases it when run.
  host.onSessionLost = nullptr;
}

ChannelOptions EngineRig::Channel() const {
  return ChannelTo(*server);
}

ChannelOptions ChannelTo(const sim::SimServer& server) {
  ChannelOptions options;
  const std::string base = server.BaseUrl();
  // Every host field points at the one server, so all of the engine's traffic reaches the
  // simulator.
  options.hosts.loginHost = options.hosts.captchaHost = options.hosts.gameCgiHost = base;
  options.hosts.staticCatalogueHost = options.hosts.makerApiHost = options.hosts.makerAdHost = base;
  options.hosts.farmStaticHost = options.hosts.imageCacheHost = base;
  return options;
}

}  // namespace vandri::test

namespace vandri::test {
namespace {

template <class... Values>
std::string Fields(const Values&... values) {
  std::ostringstream out;
  ((out << values << ' '), ...);
  return out.str();
}

std::string Text(const TCardInfo& r) {
  return Fields(r.Id, r.Name, r.ThemeId, r.Price);
}
std::string Text(const TThemeInfo& r) {
  // int{} makes these print as numbers even when stored in a character type.
  return Fields(r.Id, r.Name, int{r.Diff}, r.Time, r.Pages, int{r.Type});
}
std::string Text(const TCombInfo& r) {
  return Fields(r.ThemeId, r.Id, r.From1, r.From2, r.From3, r.Time);
}
std::string Text(const TPropInfo& r) {
  return Fields(r.Id, r.Name, r.Price, r.Exp);
}
std::string Text(const TGiftInfo& r) {
  return Fields(r.Id, r.Name, r.QQShow);
}
std::string Text(const TThemeGift& r) {
  return Fields(r.ThemeId, r.GiftId);
}
std::string Text(const TFriend& r) {
  return Fields(r.Uin, r.Nick);
}
std::string Text(const TBoxSlot& r) {
  return Fields(r.Slot, r.Status, r.Unlock, r.CardId, r.Type, r.St, r.ThemeId, r.Price);
}
std::string Text(const TStoveSlot& r) {
  return Fields(r.Slot, r.Stove, r.BTime, r.LockTime, r.CardId, r.ThemeId, r.Price, r.Type, r.Prop,
                r.Flag, r.OpUin, r.NamedCard);
}
std::string Text(const TMarketCard& r) {
  return Fields(r.CardId, r.Name, r.ThemeId, r.Offer);
}
std::string Text(const TCardProgress& r) {
  return Fields(r.Id, r.Name, r.From1, r.From2, r.From3, r.Stored, r.From1Stored, r.From2Stored,
                r.From3Stored, r.Refining, r.From1Refining, r.From2Refining, r.From3Refining,
                r.Need, r.Have, r.Price);
}

template <class Records>
void Print(std::ostream& out, const char* name, const Records& records) {
  out << name << ":\n";
  for (const auto& record : records) out << "  " << Text(record) << "\n";
}

// A null table prints only its heading; a checked row gets "ticked" straight after the fields'
// trailing space.
template <class Record>
void Print(std::ostream& out, const char* name, const EngineSnapshot::Shared<Record>& table) {
  out << name << ":\n";
  if (!table) return;
  for (const auto& row : *table) {
    out << "  " << Text(row.record) << (row.checked ? "ticked" : "") << "\n";
  }
}

void Print(std::ostream& out, const char* name, const DropDown& list) {
  out << name << ": selected " << list.selected << "\n";
  // items and values are parallel lists read by the same index.
  for (std::size_t i = 0; i < list.items.size(); ++i)
    out << "  " << list.items[i] << " = " << list.values[i] << "\n";
}

}  // namespace

// Catalogue tables appear only once a catalogue is loaded. The fixed order and one line per row
// let two runs be compared line by line.
std::vector<std::string> TablesText(const EngineSnapshot& s) {
  std::ostringstream out;
  if (s.catalogue) {
    Print(out, "card", s.catalogue->card);
    Print(out, "theme", s.catalogue->theme);
    Print(out, "Comb", s.catalogue->Comb);
    Print(out, "props", s.catalogue->props);
    Print(out, "gift", s.catalogue->gift);
    Print(out, "theme_gift", s.catalogue->theme_gift);
  }
  Print(out, "User", s.User);
  Print(out, "changebox", s.changebox);
  Print(out, "storebox", s.storebox);
  Print(out, "stovebox", s.stovebox);
  Print(out, "ShopCard1", s.ShopCard1);
  Print(out, "ShopCard2", s.ShopCard2);
  Print(out, "Card_1", s.Card_1);
  Print(out, "Card_2", s.Card_2);
  Print(out, "UserProps", s.UserProps);
  const PlayerValues& p = s.player;
  out << "player: "
      << Fields(p.UserNick, p.UserMoney, p.UserExp, ChanceText(p),
                PlayerStampText(p.UserLastRandti), PlayerStampText(p.UserLastGetMoneytTi), p.UserLv,
                PlayerNumberText(p.UserRedVip), PlayerNumberText(p.UserMana),
                PlayerNumberText(p.UserYearVip), PlayerStampText(p.propsexpire))
      << "\n";
  const EngineValues& v = s.values;
  out << "values: " << Fields(v.RedVip, v.Interval, v.LastOwnStove, v.RegTime, v.PhaseTime) << "\n";
  out << "sets: " << s.firstTheme << " " << s.secondTheme << "\n";
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void ExpectSameEntries(const std::string& what, const std::vector<std::string>& got,
                       const std::vector<std::string>& expected) {
  const std::size_t common = std::min(got.size(), expected.size());
  // Looks for the first difference within the shorter length; if none is found, a length
  // difference reports the first entry beyond it, e.g. 5 against 3 reports got[3].
  const auto [a, b] = std::mismatch(got.begin(), got.begin() + common, expected.begin());
  if (a != got.begin() + common) {
    ADD_FAILURE() << what << " " << (a - got.begin()) << " of " << got.size() << " differs:\n  "
                  << *a << "\nwhere the first run had:\n  " << *b;
  } else if (got.size() != expected.size()) {
    ADD_FAILURE() << got.size() << " " << what << "s where the first run had " << expected.size()
                  << "; the first extra one: "
                  << (got.size() > common ? got[common] : expected[common]);
  }
}

RunRecord Record(const EngineRig& rig) {
  RunRecord record;
  record.lines = rig.host.Lines();
  for (const sim::JournalEntry& e : rig.server->Journal())
    record.requests.push_back(e.method + " " + e.path + "?" + e.query + " " + e.body);
  // Tables are recorded only if the engine published a snapshot.
  if (const auto snapshot = rig.host.Snapshot()) record.tables = TablesText(*snapshot);
  return record;
}

TCardSet OneSet(TCardSet sets, int theme, int gift) {
  // Both slots get the same theme and gift, with two fixed friends and twoSets off.
  sets.firstTheme = sets.secondTheme = theme;
  sets.firstGift = sets.secondGift = gift;
  sets.twoSets = false;
  sets.firstFriend = "20001";
  sets.secondFriend = "20002";
  return sets;
}

}  // namespace vandri::test
