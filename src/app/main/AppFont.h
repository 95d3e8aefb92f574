#pragma once

class QApplication;

namespace vandri::app {

// "宋体" at 9 points where it is installed, else the system's font for Chinese text.
void ApplyProgramFont(QApplication& app);

}  // namespace vandri::app
