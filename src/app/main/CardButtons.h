#pragma once

#include "app/views/BoxModel.h"
#include "app/main/CardPages.h"
#include "app/main/MainMenu.h"

class QWidget;

namespace vandri::app {

// What the card page's buttons do. Each one only sends a command to the engine (or opens what
// its menu opens) and returns at once; the outcome arrives with the engine's log and snapshot.
// Without an engine the commands go nowhere.
void ConnectCardButtons(QWidget* window, const CardPages& pages, const MainMenu& menu,
                        CommandPoster post);

// The random-card chances as the label reads them; anything but a plain number counts as none.
int Chances(const QString& text);

}  // namespace vandri::app
