#pragma once

#include <functional>

#include "core/settings/PowerService.h"

namespace vandri::app::test {

// Counts what the program asked for; nothing is closed or powered off unless a test says what
// closing does.
class FakePower : public PowerService {
 public:
  void CloseProgram() override {
    ++closed;
    if (onClose) onClose();
  }
  void PowerOff() override { ++poweredOff; }

  int closed = 0;
  int poweredOff = 0;
  std::function<void()> onClose;
};

}  // namespace vandri::app::test
