/*
 * A global hot key on X11 through xcb. Arm turns the Qt key into an X keysym and then a keycode.
 * It grabs that keycode on the root window once for each lock variant and checks every grab. If
 * all succeed, it installs itself as a native event filter. The filter matches the key press,
 * disarms, and emits Pressed. A nonzero keycode_ is the sole sign of being armed, and Disarm
 * undoes the grabs and the filter.
 */
#include "app/platform/BossKey.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <array>
#include <memory>

namespace vandri::app {
namespace {

// The lock modifiers that a grab must not depend on: Caps Lock and Num Lock (Mod2).
constexpr std::array<std::uint16_t, 4> kLockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                     XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// This is null when there is no QGuiApplication or the platform is not X11, and Arm then fails.
xcb_connection_t* X11Connection() {
  auto* x11 =
      qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 == nullptr ? nullptr : x11->connection();
}

// The X key symbol of a Qt key, for the keys a boss key is made of; 0 for others.
xcb_keysym_t KeySym(int key) {
  // Qt's letter keys carry the upper-case ASCII codes, so they are shifted to the lower-case
  // keysyms. For example, Key_C (0x43) gives 'c' (0x63).
  if ((key >= Qt::Key_A && key <= Qt::Key_Z))
    return static_cast<xcb_keysym_t>(key - Qt::Key_A + 'a');
  // Digits and space have the same values as Qt keys and as X keysyms.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
    return static_cast<xcb_keysym_t>(key);
  // The function keys are consecutive in both schemes. Key_F3, for example, gives 0xffbe + 2.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return 0xffbe + (key - Qt::Key_F1);
  static const std::pair<int, xcb_keysym_t> kOthers[] = {
      {Qt::Key_Escape, 0xff1b}, {Qt::Key_Tab, 0xff09},    {Qt::Key_Return, 0xff0d},
      {Qt::Key_Insert, 0xff63}, {Qt::Key_Delete, 0xffff}, {Qt::Key_Home, 0xff50},
      {Qt::Key_End, 0xff57},    {Qt::Key_PageUp, 0xff55}, {Qt::Key_PageDown, 0xff56},
      {Qt::Key_Left, 0xff51},   {Qt::Key_Up, 0xff52},     {Qt::Key_Right, 0xff53},
      {Qt::Key_Down, 0xff54},   {Qt::Key_Pause, 0xff13},  {Qt::Key_Print, 0xff61},
  };
  for (const auto& [qtKey, sym] : kOthers) {
    if (qtKey == key) return sym;
  }
  // A key not listed gives 0, which Arm reports as kFailed.
  return 0;
}

std::uint16_t XModifiers(Qt::KeyboardModifiers modifiers) {
  std::uint16_t mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
  // Alt is sent as Mod1 and Meta as Mod4.
  if (modifiers & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
  if (modifiers & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
  return mask;
}

// The symbol table is allocated and freed on every call. Only the first keycode of the returned
// array is used, and 0 stands for none.
xcb_keycode_t KeyCode(xcb_connection_t* connection, xcb_keysym_t sym) {
  std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
      xcb_key_symbols_alloc(connection), xcb_key_symbols_free);
  if (!symbols) return 0;
  std::unique_ptr<xcb_keycode_t, decltype(&free)> codes(
      xcb_key_symbols_get_keycode(symbols.get(), sym), free);
  return codes ? codes.get()[0] : 0;
}

}  // namespace

BossKey::BossKey(QObject* parent) : QObject(parent) {}

BossKey::~BossKey() {
  Disarm();
}

std::uint16_t BossKey::ModifierFlags(Qt::KeyboardModifiers modifiers) {
  std::uint16_t flags = 0;
  // These flags count only Shift, Ctrl and Alt. A combination with Meta and no key is therefore
  // reported as kEmpty.
  if (modifiers & Qt::ShiftModifier) flags |= 4;
  if (modifiers & Qt::ControlModifier) flags |= 2;
  if (modifiers & Qt::AltModifier) flags |= 1;
  return flags;
}

BossKey::Outcome BossKey::Arm(QKeyCombination key) {
  const int qtKey = key.key() == Qt::Key_unknown ? 0 : static_cast<int>(key.key());
  if (qtKey == 0 && ModifierFlags(key.keyboardModifiers()) == 0) return Outcome::kEmpty;
  // Any earlier grab is released before a new one is tried, so a failing Arm leaves nothing armed.
  Disarm();
  xcb_connection_t* connection = X11Connection();
  const xcb_keysym_t sym = KeySym(qtKey);
  // A combination of modifiers alone reaches this point with key 0, and KeySym(0) makes it
  // kFailed.
  if (connection == nullptr || sym == 0) return Outcome::kFailed;
  const xcb_keycode_t code = KeyCode(connection, sym);
  if (code == 0) return Outcome::kFailed;

  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const std::uint16_t mask = XModifiers(key.keyboardModifiers());
  std::vector<xcb_void_cookie_t> grabs;
  // The four grabs cover every Caps Lock and Num Lock state, so the key still fires with either
  // lock on.
  for (std::uint16_t lock : kLockVariants) {
    grabs.push_back(xcb_grab_key_checked(connection, 1, screen->root, mask | lock, code,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  }
  bool failed = false;
  for (const xcb_void_cookie_t& grab : grabs) {
    // Each checked request is waited on here. An error means the grab was refused, and its reply
    // must be freed.
    if (xcb_generic_error_t* error = xcb_request_check(connection, grab)) {
      failed = true;  // another program holds this key
      free(error);
    }
  }
  // The values are stored even on failure, so that Disarm can ungrab whichever variants did
  // succeed.
  root_ = screen->root;
  keycode_ = code;
  modifiers_ = mask;
  if (failed) {
    Disarm();
    return Outcome::kFailed;
  }
  // The filter is installed only once every grab has succeeded.
  QCoreApplication::instance()->installNativeEventFilter(this);
  return Outcome::kArmed;
}

void BossKey::Disarm() {
  // Not being armed makes this a no-op, so Arm and the destructor can call it at any time.
  if (keycode_ == 0) return;
  QCoreApplication::instance()->removeNativeEventFilter(this);
  if (xcb_connection_t* connection = X11Connection()) {
    for (std::uint16_t lock : kLockVariants)
      xcb_ungrab_key(connection, keycode_, root_, modifiers_ | lock);
    // The ungrabs are unchecked requests, and flushing sends them to the server now.
    xcb_flush(connection);
  }
  keycode_ = 0;
  modifiers_ = 0;
}

bool BossKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  // Event types from other platforms are ignored.
  if (keycode_ == 0 || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit marks events sent by another client, and it is masked so that those also count.
  if ((event->response_type & ~0x80) != XCB_KEY_PRESS) return false;
  const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
  // The lock bits are dropped, so the match holds in every lock state, just as the grabs do.
  const std::uint16_t pressed =
      press->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
  if (press->detail != keycode_ || pressed != modifiers_) return false;
  Disarm();  // each hide needs the key to be set again
  emit Pressed();
  // Returning true consumes the press, so no widget receives it.
  return true;
}

}  // namespace vandri::app
