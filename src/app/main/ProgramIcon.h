#pragma once

#include <QIcon>

namespace vandri::app {

// The application's icon in every size it ships.
QIcon ProgramIcon();

}  // namespace vandri::app
