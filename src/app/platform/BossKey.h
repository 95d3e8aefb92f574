#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeyCombination>
#include <QObject>
#include <cstdint>
#include <vector>

namespace vandri::app {

// The boss key: one global hot key on X11, grabbed on the root window for every Num Lock and
// Caps Lock state. It fires once, for exactly its key and modifiers, and is released then.
class BossKey : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  enum class Outcome { kArmed, kEmpty, kFailed };

  explicit BossKey(QObject* parent = nullptr);
  ~BossKey() override;

  // Registers the key; kEmpty when neither key nor modifier is set, kFailed where the platform
  // has no global keys (Wayland, offscreen) or another program holds the key.
  Outcome Arm(QKeyCombination key);
  void Disarm();
  bool IsArmed() const { return keycode_ != 0; }

  // Alt = 1, Ctrl = 2, Shift = 4, or-ed: how the key's modifiers are told.
  static std::uint16_t ModifierFlags(Qt::KeyboardModifiers modifiers);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  void Pressed();

 private:
  std::uint8_t keycode_ = 0;
  std::uint16_t modifiers_ = 0;  // X modifier mask
  std::uint32_t root_ = 0;
};

}  // namespace vandri::app
