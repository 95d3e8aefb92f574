#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/settings/PowerService.h"

namespace vandri::app {

// A power service that first tells the phone what is about to happen (the remote notices),
// then does it through the real one.
class AnnouncedPower final : public PowerService {
 public:
  using Tell = std::function<void(const std::string& what)>;

  AnnouncedPower(PowerService* inner, Tell tell, std::string closing, std::string poweringOff)
      : inner_(inner),
        tell_(std::move(tell)),
        closing_(std::move(closing)),
        poweringOff_(std::move(poweringOff)) {}

  void CloseProgram() override {
    if (tell_) tell_(closing_);
    if (inner_ != nullptr) inner_->CloseProgram();
  }
  void PowerOff() override {
    if (tell_) tell_(poweringOff_);
    if (inner_ != nullptr) inner_->PowerOff();
  }

 private:
  PowerService* inner_;
  Tell tell_;
  std::string closing_;
  std::string poweringOff_;
};

}  // namespace vandri::app
