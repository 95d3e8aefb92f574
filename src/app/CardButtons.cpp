/*
 * Wires the card page's buttons: four send a fixed engine command through `post`, two trigger menu
 * actions, and the other six show a notice.
 */
#include "app/CardButtons.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "app/MessageBoxes.h"

namespace vandri::app {

void ConnectCardButtons(QWidget* window, const CardPages& pages, const MainMenu& menu,
                        CommandPoster post) {
  const auto sends = [&](QPushButton* button, auto command) {
    // Each connection keeps its own copies of `post` and the command, and a null `post` makes the
    // click do nothing; `window` as the context drops the connection with the window.
    QObject::connect(button, &QPushButton::clicked, window, [post, command] {
      if (post) post(command);
    });
  };
  sends(pages.SpeedButton1, commands::StoreTicked{});
  sends(pages.SpeedButton2, commands::TakeTicked{});
  sends(pages.Button5, commands::Refresh{});
  // Enabled only while the snapshot has chances; the engine checks them again.
  sends(pages.player.SpeedButton8, commands::Draw{});
  // Button2 and Button3 trigger the menu's actions, so they open exactly what the menu items open.
  QObject::connect(pages.Button2, &QPushButton::clicked, menu.MenuCardSet, &QAction::trigger);
  QObject::connect(pages.Button3, &QPushButton::clicked, menu.MenuCardNum, &QAction::trigger);
  for (QPushButton* later :
       {pages.Button1, pages.Button4, pages.Button6, pages.Button8, pages.Button7, pages.Button9}) {
    QObject::connect(later, &QPushButton::clicked, window,
                     [window] { OpenMessage(window, kCaptionFriendly, "1.0.1版本中实现。"); });
  }
}

}  // namespace vandri::app
