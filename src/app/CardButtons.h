#pragma once

#include "app/BoxModel.h"
#include "app/CardPages.h"
#include "app/MainMenu.h"

class QWidget;

namespace vandri::app {

// What the card page's buttons do. Each one only sends a command to the engine (or opens what
// its menu opens) and returns at once; the outcome arrives with the engine's log and snapshot.
// Without an engine the commands go nowhere.
void ConnectCardButtons(QWidget* window, const CardPages& pages, const MainMenu& menu,
                        CommandPoster post);

}  // namespace vandri::app
