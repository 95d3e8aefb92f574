#pragma once

namespace vandri {

// What the program does when a setting tells it to end unattended: the verification prompt's
// three-minute action and the scheduled close both go through it. Both calls return at once.
class PowerService {
 public:
  virtual ~PowerService() = default;
  // The main window closes, which ends the program.
  virtual void CloseProgram() = 0;
  // Asks the system to power the computer off. A refusal leaves the program running.
  virtual void PowerOff() = 0;
};

}  // namespace vandri
