/*
 * Wires the card page's buttons at once. Store, take and refresh post a fixed command through the
 * poster. Draw posts only while the chances label reads a positive number. The card-set buttons
 * trigger their menu actions. Six unfinished buttons show a fixed message.
 */
#include "app/main/CardButtons.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <charconv>
#include <string>

#include "app/dialogs/MessageBoxes.h"

namespace vandri::app {

// Only a string that is wholly one integer counts: "12" gives 12, while "12 ", "" and a number too
// big for int give 0; "-3" gives -3, which still fails the draw's test of more than 0.
int Chances(const QString& text) {
  const std::string digits = text.toStdString();
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

void ConnectCardButtons(QWidget* window, const CardPages& pages, const MainMenu& menu,
                        CommandPoster post) {
  // The poster and the command are copied into each connection, so they outlive this call. The
  // window is the connection's context, so the connections end with it.
  const auto sends = [&](QPushButton* button, auto command) {
    QObject::connect(button, &QPushButton::clicked, window, [post, command] {
      if (post) post(command);
    });
  };
  sends(pages.storeButton, commands::StoreTicked{});
  sends(pages.takeButton, commands::TakeTicked{});
  sends(pages.refreshButton, commands::Refresh{});
  // The label is read at each click, not at connect time, so the draw follows the chances the
  // latest snapshot showed.
  QObject::connect(pages.player.drawButton, &QPushButton::clicked, window,
                   [post, chances = pages.player.UserRandChance] {
                     if (post && Chances(chances->text()) > 0) post(commands::Draw{});
                   });
  // Triggering the action opens whatever the menu item opens, so button and menu cannot differ.
  QObject::connect(pages.cardSetButton, &QPushButton::clicked, menu.cardSetAction,
                   &QAction::trigger);
  QObject::connect(pages.cardNumbersButton, &QPushButton::clicked, menu.cardNumbersAction,
                   &QAction::trigger);
  for (QPushButton* later :
       {pages.usePropButton, pages.exchangeBoxCoinButton, pages.safeBoxCoinButton,
        pages.exchangeBoxManaButton, pages.safeBoxManaButton, pages.upgradeStoveButton}) {
    QObject::connect(later, &QPushButton::clicked, window,
                     [window] { OpenMessage(window, kCaptionFriendly, "1.0.1版本中实现。"); });
  }
}

}  // namespace vandri::app
